// The flips and symmetric drawing. The flips act on the selection when
// there is one, else on the whole grid: the editor's left-right flip
// beside the viewer's own two (upside down, as frames 9 to 16 are turned
// from; about the anti-diagonal, as frames 5 to 8). Symmetric drawing
// mirrors every tool's edits about the grid's vertical centre, its
// horizontal centre or both; the module draws the images
// (tools/paint/Symmetry.h), the page keeps the choice with the settings.

import { SIDE } from './paint-core.js';

// paint::Flip's numbers and Symmetry.h's bits.
const FLIP = { leftRight: 0, upsideDown: 1, antiDiagonal: 2 };
const ABOUT_VERTICAL = 1;
const ABOUT_HORIZONTAL = 2;

export class PainterMirrors {
  constructor(painter) {
    this.painter = painter;
    painter.settings.symmetry = 0;  // the axes drawn about
    this.commands = new Map([
      ['flip-left-right', () => this.flip(FLIP.leftRight)],
      ['flip', () => this.flip(FLIP.upsideDown)],
      ['mirror', () => this.flip(FLIP.antiDiagonal)],
      ['symmetry-vertical', () => this.toggle(ABOUT_VERTICAL)],
      ['symmetry-horizontal', () => this.toggle(ABOUT_HORIZONTAL)],
    ]);
    // The keys of the commands that are not the viewer's two (V and M).
    this.keys = new Map([['j', 'flip-left-right'], ['y', 'symmetry-vertical'],
                         ['u', 'symmetry-horizontal']]);
  }

  flip(kind) {
    this.painter.act(() => this.painter.core.m._paint_flip(kind));
  }

  toggle(axis) {
    this.painter.setting('symmetry', this.painter.settings.symmetry ^ axis);
  }

  // The settings' choice to the module and the buttons.
  apply() {
    if (!this.painter.core) return;
    const axes = this.painter.core.m._paint_set_symmetry(this.painter.settings.symmetry);
    this.painter.settings.symmetry = axes;
    for (const [name, axis] of [['symmetry-vertical', ABOUT_VERTICAL],
                                ['symmetry-horizontal', ABOUT_HORIZONTAL]]) {
      const button = document.querySelector(`#painter [data-act="${name}"]`);
      if (button) button.setAttribute('aria-pressed', String(Boolean(axes & axis)));
    }
    document.body.dataset.paintSymmetry = String(axes);
  }

  // The axes drawn about, as lines over the grid; the cell size s in
  // canvas pixels.
  draw(g, s) {
    const axes = this.painter.settings.symmetry;
    if (!axes) return;
    const middle = (SIDE / 2) * s;
    const size = SIDE * s;
    g.save();
    g.fillStyle = 'rgba(85, 255, 255, 0.8)';
    const width = Math.max(2, Math.floor(s / 4));
    if (axes & ABOUT_VERTICAL) g.fillRect(middle - width / 2, 0, width, size);
    if (axes & ABOUT_HORIZONTAL) g.fillRect(0, middle - width / 2, size, width);
    g.restore();
  }
}
