// The file's records: the list (number, name, a small picture, the cells
// it draws, the one the viewer loads and why) and its changes (add,
// duplicate, delete, move, rename), each an undo step. Each record keeps
// its own undo history; Undo takes back whichever came last, the record's
// step or the file's change. All of it is kept in storage with the file
// (paint-store.js), checked by the module before it is used again.
import { $, CELLS, cellsRgba, Packer, SIDE } from './paint-core.js';
import { advance, History, tick } from './paint-history.js';

// The module's numbers for the changes (paint_change_records; a rename is
// the one after them, as StoredState.h packs it).
const CHANGES = { add: 0, duplicate: 1, delete: 2, up: 3, down: 4, rename: 5 };
const LISTED = 60;       // records listed around the one painted

// The shape of what storage keeps of the records, as this page writes it;
// its counts, lengths and files are the module's to check.
const isId = (value) => Number.isSafeInteger(value) && value >= 0 && value < 0xFFFFFFFE;
const isIds = (value) => Array.isArray(value) && value.every(isId);
const isStamps = (value, length) => Array.isArray(value) && value.length === length &&
  value.every(Number.isFinite);
const isObject = (value) => value !== null && typeof value === 'object';

function isStep(step) {
  return isObject(step) && Object.hasOwn(CHANGES, step.name) && Number.isFinite(step.stamp) &&
    isIds(step.ids) && isObject(step.before) && isId(step.before.editing) &&
    isIds(step.before.ids) &&
    (step.name !== 'rename' || (typeof step.text === 'string' && isId(step.id)));
}

function isStored(kept) {
  return isObject(kept) && isIds(kept.ids) && isId(kept.next) && Array.isArray(kept.histories) &&
    kept.histories.every((h) => isObject(h) && isId(h.id) && isId(h.index) &&
                         Array.isArray(h.states) && isStamps(h.stamps, h.states.length)) &&
    Array.isArray(kept.done) && kept.done.every(isStep) &&
    Array.isArray(kept.undone) && kept.undone.every(isStep) &&
    // The painted steps' ids are storage's own, never the module's.
    isObject(kept.painted) && Array.isArray(kept.painted.ids) &&
    kept.painted.ids.every(Number.isSafeInteger) &&
    isStamps(kept.painted.stamps, kept.painted.ids.length);
}

export class PainterRecords {
  constructor(painter) {
    this.painter = painter;
    this.ids = [];               // each record's own id, in the file's order
    this.histories = new Map();  // id -> history, of the records not painted now
    this.done = [];              // the file's changes Undo takes back, the last last
    this.undone = [];            // and those Redo makes again
    this.nextId = 1;
    this.left = new Map();       // id -> when the record was left, for the bound
    this.picture = null;         // a record's cells as pixels, for its item's picture
  }

  get core() { return this.painter.core; }
  get canUndo() { return this.done.length > 0; }
  get canRedo() { return this.undone.length > 0; }
  get editing() { return this.core.m._paint_editing(); }

  // A file opened anew (or records storage did not keep): every record's
  // history starts again.
  forget() {
    const count = this.core.m._paint_record_count();
    this.ids = Array.from({ length: count }, () => this.nextId++);
    this.histories.clear();
    this.left.clear();
    this.done = [];
    this.undone = [];
  }

  // At the start, unless storage gave the records of the file.
  ensure() {
    if (this.ids.length !== this.core.m._paint_record_count()) this.forget();
  }

  // -- in storage -----------------------------------------------------------

  // What storage keeps of the records, within the module's bound: the
  // oldest states of the records left longest ago go first.
  stored() {
    const m = this.core.m;
    let bytes = 0;
    for (const history of this.histories.values()) bytes += history.states.length * CELLS;
    const oldest = [...this.histories.keys()].sort((x, y) => this.left.get(x) - this.left.get(y));
    for (const id of oldest) {
      const history = this.histories.get(id);
      while (bytes > m._paint_record_history_bytes() && history.index > 0) {
        history.drop();
        bytes -= CELLS;
      }
    }
    return {
      ids: this.ids.slice(), next: this.nextId,
      histories: [...this.histories].map(([id, h]) => ({
        id, index: h.index, states: h.states, stamps: h.stamps, left: this.left.get(id) || 0 })),
      done: this.done, undone: this.undone,
    };
  }

  // What storage gave back (with the painted history's stamps, by its
  // steps' ids), for the file the module now holds: taken if the module
  // finds it whole, else '' and the words for what did not check.
  adopt(kept, history) {
    if (!isStored(kept)) return 'the records\' part is not as this page writes it';
    this.core.put(this.pack(kept));
    if (!this.core.m._paint_check_records()) return this.core.text();
    this.ids = kept.ids.slice();
    // Lists of any length: no spread into Math.max's arguments.
    const most = (list, from) => list.reduce((a, b) => Math.max(a, b), from);
    this.nextId = most(kept.ids, kept.next - 1) + 1;
    this.histories = new Map(kept.histories.map((h) => {
      const restored = new History(h.states, h.index, h.states.map(() => null),
                                   this.core.m._paint_step_limit());
      restored.stamps = h.stamps.slice();
      return [h.id, restored];
    }));
    this.left = new Map(kept.histories.map((h) => [h.id, Number.isFinite(h.left) ? h.left : 0]));
    this.done = kept.done;
    this.undone = kept.undone;
    let latest = most([...kept.done, ...kept.undone].map((step) => step.stamp), 0);
    latest = most(kept.painted.stamps, most([...this.left.values()], latest));
    for (const h of kept.histories) latest = most(h.stamps, latest);
    advance(latest);
    // The painted record's steps after the file was last stored whole came
    // after every change of its records.
    const at = new Map(kept.painted.ids.map((id, i) => [id, kept.painted.stamps[i]]));
    history.stamps = history.ids.map((id) => (at.has(id) ? at.get(id) : tick()));
    return '';
  }

  pack(kept) {
    const absent = this.core.m._paint_packed_absent() >>> 0;
    const packer = new Packer(absent);
    packer.numbers(kept.ids);
    packer.number(kept.histories.length);
    for (const h of kept.histories) {
      packer.number(h.id);
      packer.number(h.index);
      packer.number(h.states.length);
      for (const state of h.states) packer.value(state);
    }
    packer.number(kept.done.length);
    packer.number(kept.undone.length);
    for (const step of [...kept.done, ...kept.undone]) {
      const rename = step.name === 'rename';
      packer.number(CHANGES[step.name]);
      packer.number(rename ? step.id : absent);
      packer.number(step.before.editing);
      packer.numbers(step.before.ids);
      packer.numbers(step.ids);
      packer.value(step.before.bytes);
      packer.value(rename ? new TextEncoder().encode(step.text) : null);
    }
    return packer.bytes();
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

  leave() {
    const id = this.ids[this.editing];
    this.histories.set(id, this.painter.history);
    this.left.set(id, tick());
  }

  // The history of the record now painted; storage gets the whole state.
  // The selection goes: its rectangle was chosen over another record's
  // cells, and Delete, the arrows and the flips would act on it here.
  enter() {
    const painter = this.painter;
    this.core.m._paint_select_none();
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
    } else {
      this.push({ name: 'rename', id, text, before, ids: this.ids.slice(), stamp: tick() });
    }
    this.painter.storage.keepRecords();
  }

  // A change of the file kept for Undo; each holds the file as it was, so a
  // big file keeps fewer (the module's bounds, which storage is checked by).
  push(step) {
    const m = this.core.m;
    this.done.push(step);
    let bytes = this.done.reduce((sum, kept) => sum + kept.before.bytes.length, 0);
    while (this.done.length > 1 && (this.done.length > m._paint_file_change_limit() ||
                                    bytes > m._paint_file_change_bytes())) {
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

  // The painted record's item again, after a change of its cells: drawn
  // and said in place, so that the list is neither styled nor laid out
  // again while a stroke goes on.
  showPainted() {
    const item = document.querySelector(`#paint-records li[data-record="${this.editing}"]`);
    if (item) this.fill(item, this.editing, Number(document.body.dataset.paintLoads));
  }

  item(i, chosen) {
    const item = document.createElement('li');
    item.dataset.record = String(i);
    item.setAttribute('aria-current', String(i === this.editing));
    const picture = document.createElement('canvas');
    picture.width = picture.height = SIDE;
    const name = document.createElement('span');
    name.className = 'paint-record-name';
    const cells = document.createElement('span');
    cells.className = 'paint-record-cells';
    // A button, so that the keyboard reaches every record too.
    const pick = document.createElement('button');
    pick.type = 'button';
    pick.append(picture, name, cells);
    item.append(pick);
    this.fill(item, i, chosen);
    return item;
  }

  // A record's picture, name, cells and whether the viewer loads it, each
  // text set only when it changes.
  fill(item, i, chosen) {
    const { core } = this;
    const m = core.m;
    const at = m._paint_record_grid(i);
    const colours = core.heap.subarray(at, at + CELLS);
    this.picture ??= new ImageData(SIDE, SIDE);
    cellsRgba(colours, this.painter.paletteRgb, this.picture.data);
    item.querySelector('canvas').getContext('2d').putImageData(this.picture, 0, 0);
    const count = m._paint_record_cells(i);
    const texts = [['.paint-record-name', `${i + 1}: ${core.text(m._paint_record_name(i))}`],
                   ['.paint-record-cells', `${count} ${count === 1 ? 'cell' : 'cells'}`]];
    for (const [selector, text] of texts) {
      const span = item.querySelector(selector);
      if (span.textContent !== text) span.textContent = text;
    }
    const loads = item.querySelector('.paint-record-loads');
    if (i === chosen && !loads) {
      const says = document.createElement('span');
      says.className = 'paint-record-loads';
      says.textContent = 'scfview loads it';
      item.querySelector('button').append(says);
    } else if (i !== chosen && loads) {
      loads.remove();
    }
  }
}
