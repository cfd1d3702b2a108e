// Pointers on the grid: strokes of the tools, a second finger's pan and
// zoom. Methods of the Painter (painter.js).
import { $ } from './paint-core.js';

export class PainterPointers {
  // -- pointers on the grid ---------------------------------------------------

  valueFor(event) {
    if (this.tool === 'eraser' || (event.pointerType === 'mouse' && event.button === 2)) return 0;
    return this.colour;
  }

  beginStroke(event) {
    const m = this.core.m;
    const [a, b] = this.cellAt(event);
    const tool = event.pointerType === 'mouse' && event.button === 2 ? 'eraser' : this.tool;
    this.stroke = { id: event.pointerId, tool, value: this.valueFor(event), start: [a, b],
                    last: [a, b] };
    m._paint_stroke_begin();
    if (tool === 'picker') return this.pick(a, b);
    if (tool === 'fill') m._paint_fill(a, b, this.stroke.value);
    else m._paint_line(a, b, a, b, this.stroke.value);
    this.changed();
  }

  continueStroke(event) {
    const stroke = this.stroke;
    const m = this.core.m;
    const samples = event.getCoalescedEvents ? event.getCoalescedEvents() : [];
    let changed = false;
    for (const sample of samples.length ? samples : [event]) {
      const [a, b] = this.cellAt(sample);
      if (a === stroke.last[0] && b === stroke.last[1]) continue;
      if (stroke.tool === 'picker') {
        this.pick(a, b);
      } else if (stroke.tool === 'line') {
        changed |= m._paint_line_from_base(...stroke.start, a, b, stroke.value);
      } else if (stroke.tool !== 'fill') {
        changed |= m._paint_line(...stroke.last, a, b, stroke.value);
      }
      stroke.last = [a, b];
    }
    if (changed) this.changed();
  }

  endStroke() {
    if (!this.stroke) return;
    this.stroke = null;
    this.commitStroke();
  }

  // A second finger: the stroke the first began paints nothing after all.
  cancelStroke() {
    if (!this.stroke) return;
    this.stroke = null;
    this.core.setPixels(this.history.current());
    this.changed();
  }

  pick(a, b) {
    const colour = this.core.m._paint_colour_at(a, b);
    if (colour >= 0) this.setColour(colour);
  }

  // Two fingers: the grid follows them, zoomed by their spread.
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
