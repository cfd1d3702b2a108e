// The floor for the painter: what any page that paints a grid and shows a
// 164 x 124 picture of it must do. Each pointer move fills the cell under
// it and puts a picture of colour numbers through a palette on a canvas,
// scaled as the painter's sheet is; no frames are built. With ?cell it
// only fills the cell: the bare page the painter's latency is set against.
const grid = document.getElementById('paint-grid');
const sheet = document.getElementById('paint-sheet');
const small = document.createElement('canvas');
small.width = 164;
small.height = 124;
const pixels = new Uint8ClampedArray(164 * 124 * 4);
let colour = 0;
const cellOnly = new URLSearchParams(location.search).has('cell');

function draw() {
  colour = (colour + 1) & 15;
  for (let i = 0; i < pixels.length; i += 4) {
    pixels[i] = pixels[i + 1] = pixels[i + 2] = colour * 17;
    pixels[i + 3] = 255;
  }
  small.getContext('2d').putImageData(new ImageData(pixels, 164, 124), 0, 0);
  const g = sheet.getContext('2d');
  g.imageSmoothingEnabled = false;
  g.drawImage(small, 0, 0, sheet.width, sheet.height);
}

grid.addEventListener('pointermove', (event) => {
  const r = grid.getBoundingClientRect();
  const g = grid.getContext('2d');
  g.fillStyle = `rgb(${colour * 17}, 0, 0)`;
  g.fillRect(Math.floor((event.clientX - r.left) / 20) * 20, Math.floor((event.clientY - r.top) / 20) * 20, 20, 20);
  if (!cellOnly) draw();
});
// The same draw, for the painter's rebuild to be set against.
window.floorDraw = draw;
draw();
document.body.dataset.paint = 'ready';
performance.mark('paint-ready');
