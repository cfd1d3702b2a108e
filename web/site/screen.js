// The machine's screens on the page's canvas: colour numbers through the
// machine's palette, one canvas pixel each; CSS scales the canvas to the window with
// nearest-neighbour pixels and the shape the monitor gives it.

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
    this.palette = [];
  }

  // The sixteen colours as 0xRRGGBB, which the machine gives before it draws.
  usePalette(colours) {
    this.palette = Array.from(colours, (rgb) => [(rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff]);
  }

  // Draws width x height colour numbers (0 to 15, row by row).
  draw(pixels, width, height, square) {
    if (this.canvas.width !== width || this.canvas.height !== height) {
      this.canvas.width = width;
      this.canvas.height = height;
    }
    if (!this.image || this.image.width !== width || this.image.height !== height) {
      this.image = this.context.createImageData(width, height);
    }
    const rgba = this.image.data;
    for (let i = 0, o = 0; i < width * height; ++i, o += 4) {
      const colour = this.palette[pixels[i] & 15];
      rgba[o] = colour[0];
      rgba[o + 1] = colour[1];
      rgba[o + 2] = colour[2];
      rgba[o + 3] = 255;
    }
    this.context.putImageData(this.image, 0, 0);
    this.canvas.style.setProperty('--shape', String(shapeOf(width, height, square)));
  }
}
