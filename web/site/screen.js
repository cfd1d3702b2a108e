// The machine's screens on the page's canvas: colour numbers through the
// palette the machine gives, one canvas pixel each; CSS scales the canvas
// to the window with nearest-neighbour pixels and the shape the monitor
// gives it, never below one device pixel a screen pixel.

// Width over height as the monitor shows each screen: 4:3, or square pixels.
// The 200-line text screen is drawn twice over on a VGA (640 x 400).
export function shapeOf(width, height, square) {
  if (!square) return 4 / 3;
  return height < 300 ? width / (height * 2) : width / height;
}

export class Screen {
  constructor(canvas) {
    this.canvas = canvas;
    this.context = canvas.getContext('2d', { alpha: false });
    this.image = null;
    this.colours = new Uint32Array(16);
  }

  // The sixteen colours as 0xRRGGBB, which the machine gives before it
  // draws; kept as the canvas's own words (red first in memory).
  usePalette(colours) {
    const bytes = new Uint8Array(4);
    const word = new Uint32Array(bytes.buffer);
    colours.forEach((rgb, i) => {
      bytes.set([(rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff, 255]);
      this.colours[i] = word[0];
    });
  }

  // Draws width x height colour numbers (0 to 15, row by row).
  draw(pixels, width, height, square) {
    if (this.canvas.width !== width || this.canvas.height !== height) {
      this.canvas.width = width;
      this.canvas.height = height;
    }
    if (!this.image || this.image.width !== width || this.image.height !== height) {
      this.image = this.context.createImageData(width, height);
      this.words = new Uint32Array(this.image.data.buffer);
    }
    const words = this.words;
    const colours = this.colours;
    for (let i = 0; i < width * height; ++i) words[i] = colours[pixels[i] & 15];
    this.context.putImageData(this.image, 0, 0);
    this.shape = shapeOf(width, height, square);
    this.canvas.style.setProperty('--shape', String(this.shape));
    // How much taller than wide the monitor shows one pixel.
    this.rowsTaller = (width / height) / this.shape;
  }
}
