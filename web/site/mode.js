// Which the page shows, the viewer or the painter. Only setMode changes
// it; the style sheet hides the viewer while body's data-mode is "paint".

export function setMode(mode) {
  document.body.dataset.mode = mode === 'paint' ? 'paint' : '';
  document.getElementById('painter').hidden = mode !== 'paint';
}

export function inPainter() {
  return document.body.dataset.mode === 'paint';
}
