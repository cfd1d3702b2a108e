// The floor for the page's first frame: one 640 x 350 picture of colour
// numbers through the palette onto a canvas, as the page's screen draws it.
import { Screen } from '../screen.js';

const pixels = new Uint8Array(640 * 350);
for (let i = 0; i < pixels.length; ++i) pixels[i] = i % 16;
const screen = new Screen(document.getElementById('screen'));
// Any sixteen colours cost the same: a grey ramp.
screen.usePalette(Array.from({ length: 16 }, (_, i) => i * 0x111111));
screen.draw(pixels, 640, 350, false);
performance.mark('first-frame');
