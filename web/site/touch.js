// Keys for a thumb: on-screen Left, Right and Escape under the picture, and
// a horizontal swipe on the picture (right to left: the next view, as a
// page is turned). Each is handed to sendKey as the keyboard's key.

const SWIPE_PIXELS = 40;  // CSS pixels along, and more along than across

export function isTouchDevice() {
  return navigator.maxTouchPoints > 0 || matchMedia('(any-pointer: coarse)').matches;
}

export function installTouchKeys(keys, area, sendKey) {
  const show = () => { keys.hidden = false; };
  if (isTouchDevice()) show();
  for (const button of keys.querySelectorAll('button[data-key]')) {
    const press = () => sendKey({ key: button.dataset.key, code: button.dataset.key });
    // The key as the finger (or the mouse) lifts on it: a browser may keep
    // the click of a tap that came just after a swipe for itself.
    button.addEventListener('pointerup', press);
    // Enter or Space on the focused button.
    button.addEventListener('click', (event) => {
      if (event.detail === 0) press();
    });
    // The focus stays where it was (the picture) for the keyboard.
    button.addEventListener('pointerdown', (event) => event.preventDefault());
  }
  let start = null;
  area.addEventListener('pointerdown', (event) => {
    if (event.pointerType !== 'touch') return;
    show();
    start = { x: event.clientX, y: event.clientY, id: event.pointerId };
  });
  area.addEventListener('pointercancel', () => { start = null; });
  area.addEventListener('pointerup', (event) => {
    if (!start || event.pointerId !== start.id) return;
    const along = event.clientX - start.x;
    const across = event.clientY - start.y;
    start = null;
    if (Math.abs(along) < SWIPE_PIXELS || Math.abs(along) < 2 * Math.abs(across)) return;
    const key = along < 0 ? 'ArrowRight' : 'ArrowLeft';
    sendKey({ key, code: key });
  });
}
