// The painter's tools, one entry each: the key that picks it, its button's
// label and title, its row of the keys' help, and how it paints over the
// module's edits (scfpaint.js, tools/paint/SpriteEdits.h). The toolbar, the
// keys and the help are made from this list; a new tool is an entry here
// and, if it sets cells in a way of its own, its edit in the C++.
//
// begin(stroke, a, b) starts a stroke at cell (a, b); move(stroke, a, b,
// event) carries it to another cell. Each returns whether the grid changed.
// stroke.m is the module, stroke.value the value painted, stroke.start the
// cell the stroke began on, stroke.last the cell it was on before.

import { SELECT_TOOL } from './paint-select.js';

// paint::Shape's numbers.
const SHAPE = { line: 0, rectangle: 1, square: 2 };

// A shape from the stroke's start to the pointer, over the grid as the
// stroke found it.
const shapeTool = (shapeOf) => ({
  begin: (s, a, b) => s.m._paint_shape(shapeOf(null), a, b, a, b, s.value),
  move: (s, a, b, event) => s.m._paint_shape(shapeOf(event), ...s.start, a, b, s.value),
});

// Cells set along the pointer's path, sample to sample.
const freehand = {
  begin: (s, a, b) => s.m._paint_line(a, b, a, b, s.value),
  move: (s, a, b) => s.m._paint_line(...s.last, a, b, s.value),
};

export const TOOLS = [
  { id: 'pencil', key: 'p', label: 'Pencil', title: 'Pencil', help: 'pencil', ...freehand },
  { id: 'eraser', key: 'x', label: 'Eraser', title: 'Eraser: no pixel', help: 'eraser (no pixel)', erases: true,
    ...freehand },
  { id: 'fill', key: 'g', label: 'Fill', title: 'Flood fill', help: 'fill',
    begin: (s, a, b) => s.m._paint_fill(a, b, s.value), move: () => false },
  { id: 'line', key: 'l', label: 'Line', title: 'Straight line', help: 'line',
    ...shapeTool(() => SHAPE.line) },
  { id: 'rectangle', key: 'q', label: 'Rectangle', title: 'Rectangle outline, Shift for a square',
    help: 'rectangle (Shift: square)',
    ...shapeTool((event) => (event && event.shiftKey ? SHAPE.square : SHAPE.rectangle)) },
  { id: 'picker', key: 'i', label: 'Picker', title: 'Colour picker', help: 'picker', picks: true,
    begin: (s, a, b) => s.pick(a, b), move: (s, a, b) => s.pick(a, b) },
  SELECT_TOOL,
];

export const TOOL_BY_ID = new Map(TOOLS.map((tool) => [tool.id, tool]));
export const TOOL_BY_KEY = new Map(TOOLS.map((tool) => [tool.key, tool]));
// The tool of a stroke with the mouse's right button.
export const RIGHT_BUTTON_TOOL = 'eraser';

// The tool in hand, its buttons and its help row.
export class PainterTools {
  constructor(painter) {
    this.painter = painter;
    this.current = TOOLS[0].id;
  }

  // The buttons before the toolbar's first gap, the help's row after the
  // colours'.
  build() {
    const bar = document.querySelector('#painter .paint-tools');
    const buttons = TOOLS.map((tool) => {
      const button = document.createElement('button');
      button.type = 'button';
      button.dataset.tool = tool.id;
      button.title = `${tool.title} (${tool.key.toUpperCase()})`;
      const key = document.createElement('kbd');
      key.textContent = tool.key.toUpperCase();
      button.append(`${tool.label} `, key);
      button.addEventListener('click', () => this.set(tool.id));
      return button;
    });
    bar.prepend(...buttons);
    const row = document.getElementById('paint-tool-keys');
    const keys = row.querySelector('td');
    TOOLS.forEach((tool, i) => {
      const key = document.createElement('kbd');
      key.textContent = tool.key.toUpperCase();
      keys.append(...(i ? [' ', key] : [key]));
    });
    row.querySelector('td:last-child').textContent = TOOLS.map((tool) => tool.help).join(', ');
  }

  has(id) { return TOOL_BY_ID.has(id); }

  set(id) {
    if (!this.has(id)) return;
    this.current = id;
    for (const button of document.querySelectorAll('[data-tool]')) {
      button.setAttribute('aria-pressed', String(button.dataset.tool === id));
    }
    document.getElementById('paint-grid').dataset.tool = id;
    if (this.painter.core) this.painter.storage.keep();
  }

  // The tool a key picks (no modifier held), or null.
  forKey(lower) { return TOOL_BY_KEY.get(lower) || null; }

  // The tool and value of a stroke the event begins.
  strokeOf(event) {
    const right = event.pointerType === 'mouse' && event.button === 2;
    const tool = TOOL_BY_ID.get(right ? RIGHT_BUTTON_TOOL : this.current);
    // Black is stored as 16: 0 is the eraser's no pixel.
    const value = tool.erases ? 0 : this.painter.core.m._paint_colour_value(this.painter.colour);
    return { tool, value };
  }
}
