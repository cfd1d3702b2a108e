// A close-up of where the program drew last (the box around the sprite),
// at a whole-number zoom, for screens where the whole picture shows the
// sprite small.

const MARGIN = 4;           // screen pixels shown around the area
const SMALL_SPRITE = 120;   // CSS pixels: below this the close-up is on by default
const SPRITE_PIXELS = 30;

// Whether the sprite, at the size the picture is shown, is smaller than a
// thumb's width: then the close-up starts on.
export function wantedFor(pictureCssWidth) {
  return (pictureCssWidth / 640) * SPRITE_PIXELS < SMALL_SPRITE;
}

export class CloseUp {
  constructor(canvas, room) {
    this.canvas = canvas;
    this.room = room;  // the element whose width the close-up may take
    this.context = canvas.getContext('2d', { alpha: false });
  }

  // Draws the area of the screen's canvas (its corners included) at the
  // largest whole zoom that fits; rowsTaller is how much taller than wide
  // the monitor shows a pixel.
  show(screenCanvas, area, rowsTaller) {
    if (!area || area.right < area.left || area.bottom < area.top) {
      this.canvas.hidden = true;
      return;
    }
    const left = Math.max(0, area.left - MARGIN);
    const top = Math.max(0, area.top - MARGIN);
    const right = Math.min(screenCanvas.width - 1, area.right + MARGIN);
    const bottom = Math.min(screenCanvas.height - 1, area.bottom + MARGIN);
    const width = right - left + 1;
    const height = bottom - top + 1;
    if (this.canvas.width !== width || this.canvas.height !== height) {
      this.canvas.width = width;
      this.canvas.height = height;
    }
    this.context.drawImage(screenCanvas, left, top, width, height, 0, 0, width, height);
    const room = Math.max(width, this.room.clientWidth || width);
    // No more than a third of the window's height, so the controls stay in view.
    const tallest = Math.floor(innerHeight / 3 / (height * rowsTaller));
    const zoom = Math.max(1, Math.min(8, Math.floor(room / width), tallest));
    this.canvas.style.width = `${width * zoom}px`;
    this.canvas.style.height = `${height * Math.max(1, Math.round(zoom * rowsTaller))}px`;
    this.canvas.hidden = false;
  }

  hide() {
    this.canvas.hidden = true;
  }
}
