// The file's records: the list (number, name, a small picture, the cells
// it draws, the one the viewer loads and why) and its changes (add,
// duplicate, delete, move, rename), each an undo step. Each record keeps
// its own undo history while the page is open; Undo takes back whichever
// came last, the record's step or the file's change.
import { $, CELLS, NO_PIXEL, SIDE } from './paint-core.js';
import { History, tick } from './paint-history.js';

// The module's numbers for the changes (paint_change_records).
const CHANGES = { add: 0, duplicate: 1, delete: 2, up: 3, down: 4 };
// Changes of the file kept for Undo: each holds the file as it was, so a
// big file keeps fewer.
const STEP_LIMIT = 100;
const STEP_BYTES = 64 * 1024 * 1024;
const LISTED = 60;       // records listed around the one painted

export class PainterRecords {
  constructor(painter) {
    this.painter = painter;
    this.ids = [];               // each record's own id, in the file's order
    this.histories = new Map();  // id -> history, of the records not painted now
    this.done = [];              // the file's changes Undo takes back, the last last
    this.undone = [];            // and those Redo makes again
    this.nextId = 1;
  }

  get core() { return this.painter.core; }
  get canUndo() { return this.done.length > 0; }
  get canRedo() { return this.undone.length > 0; }
  get editing() { return this.core.m._paint_editing(); }

  // A file opened anew (or another tab's): every record's history starts again.
  forget() {
    const count = this.core.m._paint_record_count();
    this.ids = Array.from({ length: count }, () => this.nextId++);
    this.histories.clear();
    this.done = [];
    this.undone = [];
  }

  wire() {
    for (const button of document.querySelectorAll('#painter [data-records]')) {
      button.addEventListener('click', () => this.change(button.dataset.records));
    }
    $('paint-records').addEventListener('click', (event) => {
      const item = event.target.closest('[data-record]');
      if (item) this.pick(Number(item.dataset.record));
    });
  }

  // -- the record painted ---------------------------------------------------

  pick(i) {
    if (i === this.editing) return;
    this.leave();
    this.core.m._paint_pick(i);
    this.enter();
  }

  leave() { this.histories.set(this.ids[this.editing], this.painter.history); }

  // The history of the record now painted; storage gets the whole state.
  enter() {
    const painter = this.painter;
    const id = this.ids[this.editing];
    const pixels = this.core.pixels();
    const kept = this.histories.get(id);
    this.histories.delete(id);
    painter.history = kept && kept.current().every((v, i) => v === pixels[i])
      ? kept : new History([pixels], 0, [null], this.core.m._paint_step_limit());
    painter.history.operations.push({ kind: 'whole' });
    painter.files.showFile();
    painter.changed();
  }

  // -- changes of the file's records --------------------------------------

  snapshot() {
    return { bytes: this.core.take(this.core.m._paint_save()), editing: this.editing,
             ids: this.ids.slice() };
  }

  change(name) {
    const before = this.snapshot();
    if (!this.apply(name)) return false;
    this.made({ name, before, ids: this.ids.slice() });
    return true;
  }

  apply(name) {
    const painter = this.painter;
    const { editing } = this;
    const ids = this.ids.slice();
    this.leave();
    if (!this.core.m._paint_change_records(CHANGES[name])) {
      this.histories.delete(ids[editing]);
      painter.problem(`Not done: ${this.core.text()}.`);
      return false;
    }
    painter.problem('');
    if (name === 'add') ids.push(this.nextId++);
    else if (name === 'duplicate') ids.splice(editing + 1, 0, this.nextId++);
    else if (name === 'delete') ids.splice(editing, 1);
    else [ids[editing], ids[this.editing]] = [ids[this.editing], ids[editing]];
    this.ids = ids;
    return true;
  }

  made(step) {
    step.stamp = tick();
    this.push(step);
    this.enter();
  }

  // A name typed (already in the sprite): one step with the names typed
  // just before it into the same record.
  renamed(before, text) {
    const last = this.done.at(-1);
    const id = this.ids[this.editing];
    if (last && last.name === 'rename' && last.id === id && this.undone.length === 0 &&
        last.stamp > this.painter.history.undoStamp()) {
      last.text = text;
      this.painter.dirty = true;
      return;
    }
    this.push({ name: 'rename', id, text, before, ids: this.ids.slice(), stamp: tick() });
  }

  push(step) {
    this.done.push(step);
    let bytes = this.done.reduce((sum, kept) => sum + kept.before.bytes.length, 0);
    while (this.done.length > 1 && (this.done.length > STEP_LIMIT || bytes > STEP_BYTES)) {
      bytes -= this.done.shift().before.bytes.length;
    }
    this.undone = [];
    this.painter.dirty = true;
  }

  // Undo and Redo of the file's changes, when one is the latest: true if
  // it was.
  undo() {
    const step = this.done.at(-1);
    if (!step || step.stamp < this.painter.history.undoStamp()) return false;
    this.done.pop();
    this.undone.push(step);
    this.restore(step.before);
    this.painter.dirty = true;
    this.enter();
    return true;
  }

  redo() {
    const step = this.undone.at(-1);
    if (!step || step.stamp > this.painter.history.redoStamp()) return false;
    this.undone.pop();
    this.done.push(step);
    this.restore(step.before);
    if (step.name === 'rename') {
      this.core.put(new TextEncoder().encode(step.text));
      this.core.m._paint_set_name();
    } else {
      this.core.m._paint_change_records(CHANGES[step.name]);
      this.ids = step.ids.slice();
    }
    this.painter.dirty = true;
    this.enter();
    return true;
  }

  restore(state) {
    this.leave();
    this.core.put(state.bytes);
    this.core.m._paint_restore(state.editing);
    this.ids = state.ids.slice();
  }

  // -- the list --------------------------------------------------------------

  show() {
    const { core } = this;
    const m = core.m;
    const count = m._paint_record_count();
    const { editing } = this;
    // As the files' loader line just found it (showFile asks the loader once).
    const chosen = Number(document.body.dataset.paintLoads);
    const words = core.text(m._paint_loader_words());
    const from = Math.max(0, Math.min(editing - LISTED / 2, count - LISTED));
    const list = $('paint-records');
    list.replaceChildren();
    list.start = from + 1;
    for (let i = from; i < Math.min(count, from + LISTED); ++i) list.append(this.item(i, chosen));
    const more = count - Math.min(count, LISTED);
    $('paint-records-loads').textContent =
      words +
      (more ? ` (${count} records; the ${LISTED} around this one are listed)` : '');
    for (const [name, off] of [['delete', count < 2], ['up', editing === 0],
                               ['down', editing === count - 1]]) {
      document.querySelector(`[data-records="${name}"]`).disabled = off;
    }
  }

  // The painted record's item again, after a change of its cells.
  showPainted() {
    const item = document.querySelector(`#paint-records li[data-record="${this.editing}"]`);
    if (item) item.replaceWith(this.item(this.editing, Number(document.body.dataset.paintLoads)));
  }

  item(i, chosen) {
    const { core } = this;
    const m = core.m;
    const item = document.createElement('li');
    item.dataset.record = String(i);
    item.setAttribute('aria-current', String(i === this.editing));
    const picture = document.createElement('canvas');
    picture.width = picture.height = SIDE;
    const at = m._paint_record_grid(i);
    const colours = core.heap.slice(at, at + CELLS);
    const image = new ImageData(SIDE, SIDE);
    colours.forEach((colour, cell) => {
      if (colour !== NO_PIXEL) image.data.set([...this.painter.paletteRgb[colour], 255], 4 * cell);
    });
    picture.getContext('2d').putImageData(image, 0, 0);
    const name = document.createElement('span');
    name.className = 'paint-record-name';
    name.textContent = `${i + 1}: ${core.text(m._paint_record_name(i))}`;
    const cells = document.createElement('span');
    const count = m._paint_record_cells(i);
    cells.textContent = `${count} ${count === 1 ? 'cell' : 'cells'}`;
    // A button, so that the keyboard reaches every record too.
    const pick = document.createElement('button');
    pick.type = 'button';
    pick.append(picture, name, cells);
    if (i === chosen) {
      const loads = document.createElement('span');
      loads.className = 'paint-record-loads';
      loads.textContent = 'scfview loads it';
      pick.append(loads);
    }
    item.append(pick);
    return item;
  }
}
