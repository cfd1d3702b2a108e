// The painter's way in: ?paint, a #sprite= link, or the viewer's Paint
// button. Only this small file loads with the viewer (in page.js's bundle);
// the painter itself (painter.js and its module, paint.css) loads when it is
// first opened.
import { inPainter, setMode } from './mode.js';

import { keepOffline } from './offline.js';

const $ = (id) => document.getElementById(id);
let viewed = null;   // the file the viewer last ran, for Paint
let painter = null;  // the painter, once loaded

document.addEventListener('scfview-run', (event) => {
  viewed = event.detail;
});

// The painter's style sheet, asked for when it first opens: in the page's
// head it would hold up every first screen of the viewer. Shown unstyled
// rather than not at all if it cannot be had.
let styled = null;
function paintStyle() {
  styled ??= new Promise((resolve) => {
    const link = document.createElement('link');
    link.rel = 'stylesheet';
    link.href = 'paint.css';
    link.addEventListener('load', resolve);
    link.addEventListener('error', resolve);
    document.head.append(link);
  });
  return styled;
}

async function openPainter(file) {
  await paintStyle();
  setMode('paint');
  const address = new URL(location.href);
  if (!address.searchParams.has('paint')) {
    address.searchParams.set('paint', '');
    history.replaceState(null, '', address.href.replace('paint=', 'paint'));
  }
  if (!painter) {
    let made = null;
    try {
      const { Painter } = await import('./painter.js');
      made = new Painter();
      await made.ready;
    } catch (error) {
      cannotStart(made ? made.failure(error) : 'its scripts could not be loaded', error);
      return;
    }
    painter = made;
    // A first visit to the painter keeps it offline too.
    keepOffline();
  }
  painter.reveal();
  if (file) await painter.files.openBytes(file.name, file.bytes);
}

// Said where the painter would be, in place of it; the next Paint or
// reload tries again.
function cannotStart(why, error) {
  const problem = $('paint-problem');
  problem.textContent = `The painter could not start: ${why}. Reload the page to try again.`;
  problem.hidden = false;
  $('painter').dataset.failed = '';
  document.body.dataset.paint = 'failed';
  document.body.dataset.paintFailure = String((error && error.message) || error);
}

// What goes wrong while the painter shows is said in the painter (the
// viewer's own problem line is hidden then).
function unexpected(what) {
  if (!inPainter()) return;
  const problem = $('paint-problem');
  problem.textContent = `Something went wrong in the painter (${what}). ` +
                        'Save your sprite to a file, then reload the page.';
  problem.hidden = false;
}
window.addEventListener('error', (event) => unexpected(event.message));
window.addEventListener('unhandledrejection', (event) => unexpected(String(event.reason)));

$('paint').addEventListener('click', () => {
  openPainter(viewed && viewed.bytes ? { name: viewed.name || 'test.SCF', bytes: viewed.bytes }
                                     : null);
});

const address = new URLSearchParams(location.search);
// A page scftool paint serves keeps it running while it is open, the
// viewer showing too (paint-served.js).
if (address.has('served')) import('./paint-served.js').then((served) => served.keepAlive());
if (address.has('paint') || location.hash.startsWith('#sprite=')) {
  // The painter's modules asked for at once, not one after another as each
  // is read.
  for (const file of ['painter.js', 'mode.js', 'scfpaint.js', 'paint-store.js', 'paint-core.js',
                      'paint-files.js', 'paint-history.js', 'paint-picture.js', 'paint-pointers.js',
                      'paint-records.js', 'paint-served.js', 'paint-tools.js', 'paint-views.js',
                      'paint-select.js', 'paint-mirrors.js', 'paint-handle.js']) {
    const link = document.createElement('link');
    link.rel = 'modulepreload';
    link.href = file;
    document.head.append(link);
  }
  openPainter(null);
}
