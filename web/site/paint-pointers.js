// Pointers on the grid: strokes of the tools (paint-tools.js), a second
// finger's pan and zoom.
import { $ } from './paint-core.js';

export class PainterPointers {
  constructor(painter) {
    this.painter = painter;
    this.stroke = null;        // the stroke being painted: its pointer, tool and cells
    this.touches = new Map();  // touch pointers down, by id: where they are
    this.gesture = null;       // two fingers' pan and zoom, while they are down
    this.view = { zoom: 1, x: 0, y: 0 };  // the grid's pan and zoom
  }

  wire() {
    const grid = $('paint-grid');
    const views = this.painter.views;
    grid.addEventListener('contextmenu', (event) => event.preventDefault());
    grid.addEventListener('pointerdown', (event) => {
      event.preventDefault();
      grid.focus({ preventScroll: true });
      if (event.pointerType === 'touch') {
        this.touches.set(event.pointerId, { x: event.clientX, y: event.clientY });
        if (this.touches.size === 2) {
          this.cancelStroke();
          this.beginGesture();
        }
        if (this.touches.size > 1) return;
      }
      if (this.stroke || (event.pointerType === 'mouse' && event.button !== 0 && event.button !== 2)) return;
      if (this.painter.picture.open) return;  // the grid shows the picture's cells
      grid.setPointerCapture(event.pointerId);
      this.beginStroke(event);
      // The readout shows the cell pressed, as the tool has left it.
      views.showCell(...views.cellAt(event));
    });
    grid.addEventListener('pointermove', (event) => {
      if (this.touches.has(event.pointerId)) {
        this.touches.set(event.pointerId, { x: event.clientX, y: event.clientY });
      }
      if (this.gesture) {
        if (this.touches.size >= 2) this.continueGesture();
        return;
      }
      if (this.stroke && this.stroke.id === event.pointerId) this.continueStroke(event);
      views.showCell(...views.cellAt(event));
    });
    const up = (event) => {
      this.touches.delete(event.pointerId);
      if (this.gesture) {
        // Painting starts again only with every finger lifted.
        if (this.touches.size === 0) this.gesture = null;
        return;
      }
      if (this.stroke && this.stroke.id === event.pointerId) {
        if (event.type === 'pointercancel') this.cancelStroke();
        else this.endStroke();
      }
    };
    grid.addEventListener('pointerup', up);
    grid.addEventListener('pointercancel', up);
    grid.addEventListener('pointerleave', () => {
      if (!this.stroke) views.showCell(-1, -1);
    });
  }

  // -- strokes ------------------------------------------------------------------

  beginStroke(event) {
    const painter = this.painter;
    const m = painter.core.m;
    const [a, b] = painter.views.cellAt(event);
    const { tool, value } = painter.tools.strokeOf(event);
    this.stroke = {
      id: event.pointerId, tool, value, start: [a, b], last: [a, b], m,
      pick: (pa, pb) => this.pick(pa, pb),
    };
    m._paint_stroke_begin();
    if (tool.begin(this.stroke, a, b) || !tool.picks) painter.changed();
  }

  continueStroke(event) {
    const stroke = this.stroke;
    const samples = event.getCoalescedEvents ? event.getCoalescedEvents() : [];
    let changed = false;
    for (const sample of samples.length ? samples : [event]) {
      const [a, b] = this.painter.views.cellAt(sample);
      if (a === stroke.last[0] && b === stroke.last[1]) continue;
      changed = Boolean(stroke.tool.move(stroke, a, b, sample)) || changed;
      stroke.last = [a, b];
    }
    if (changed) this.painter.changed();
  }

  endStroke() {
    if (!this.stroke) return;
    this.stroke = null;
    this.painter.commitStroke();
  }

  // A second finger: the stroke the first began paints nothing after all.
  cancelStroke() {
    if (!this.stroke) return;
    this.stroke = null;
    this.painter.core.m._paint_stroke_cancel();
    this.painter.changed();
  }

  pick(a, b) {
    const colour = this.painter.core.m._paint_colour_at(a, b);
    if (colour >= 0) this.painter.setColour(colour);
    return false;
  }

  // -- two fingers: the grid follows them, zoomed by their spread ----------------

  beginGesture() {
    const [p, q] = [...this.touches.values()];
    const box = $('paint-grid').parentElement.getBoundingClientRect();
    const mid = [(p.x + q.x) / 2 - box.left, (p.y + q.y) / 2 - box.top];
    this.gesture = { spread: Math.hypot(p.x - q.x, p.y - q.y) || 1, mid, view: { ...this.view } };
  }

  continueGesture() {
    const [p, q] = [...this.touches.values()];
    const box = $('paint-grid').parentElement.getBoundingClientRect();
    const mid = [(p.x + q.x) / 2 - box.left, (p.y + q.y) / 2 - box.top];
    const { spread, view } = this.gesture;
    const zoom = Math.min(8, Math.max(1, view.zoom * (Math.hypot(p.x - q.x, p.y - q.y) / spread)));
    // The point of the grid under the fingers' middle stays under it.
    const gx = (this.gesture.mid[0] - view.x) / view.zoom;
    const gy = (this.gesture.mid[1] - view.y) / view.zoom;
    this.view = { zoom, x: mid[0] - gx * zoom, y: mid[1] - gy * zoom };
    this.placeGrid();
  }

  placeGrid() {
    const canvas = $('paint-grid');
    const { zoom, x, y } = this.view;
    canvas.style.transform = `translate(${x}px, ${y}px) scale(${zoom})`;
    canvas.dataset.view = `${zoom.toFixed(3)} ${x.toFixed(1)} ${y.toFixed(1)}`;
  }
}
