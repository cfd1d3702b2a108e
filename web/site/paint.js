// The painter's way in: ?paint, a #sprite= link, or the viewer's Paint
// button. Only this small file loads with the viewer; the painter itself
// (painter.js and its module) loads when it is first opened.
import { setMode } from './mode.js';

const $ = (id) => document.getElementById(id);
let viewed = null;   // the file the viewer last ran, for Paint
let painter = null;  // the painter, once loaded

document.addEventListener('scfview-run', (event) => {
  viewed = event.detail;
});

async function openPainter(file) {
  setMode('paint');
  const address = new URL(location.href);
  if (!address.searchParams.has('paint')) {
    address.searchParams.set('paint', '');
    history.replaceState(null, '', address.href.replace('paint=', 'paint'));
  }
  if (!painter) {
    const { Painter } = await import('./painter.js');
    painter = new Painter();
    await painter.ready;
  }
  painter.reveal();
  if (file) await painter.files.openBytes(file.name, file.bytes);
}

$('paint').addEventListener('click', () => {
  openPainter(viewed && viewed.bytes ? { name: viewed.name || 'test.SCF', bytes: viewed.bytes }
                                     : null);
});

const address = new URLSearchParams(location.search);
if (address.has('paint') || location.hash.startsWith('#sprite=')) {
  // The painter's modules asked for at once, not one after another as each
  // is read.
  for (const file of ['painter.js', 'scfpaint.js', 'paint-store.js', 'paint-core.js',
                      'paint-files.js', 'paint-pointers.js', 'paint-tools.js',
                      'paint-views.js']) {
    const link = document.createElement('link');
    link.rel = 'modulepreload';
    link.href = file;
    document.head.append(link);
  }
  openPainter(null);
}
