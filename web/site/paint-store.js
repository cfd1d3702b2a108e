// The painter's work in the browser's storage (IndexedDB), written after
// every change and read back on the next visit, in this tab or another:
// the sprite, the file it came from, the undo history and the settings.
// Storage that is full, refused or missing is said once, through onProblem;
// painting goes on in memory.

const NAME = 'scfview-painter';
const STEP_LIMIT = 1000;  // undo steps kept; the oldest goes first
const WRITE_EVERY = 250;  // ms at least between two writes

// The sprite's pixels after each stroke, from the oldest kept to the
// newest; index is the one shown. Entries have consecutive serial numbers,
// their keys in storage.
export class History {
  constructor(first = 0, states = [], index = 0) {
    this.first = first;
    this.states = states;
    this.index = index;
    this.added = new Set();  // serials of the steps not yet handed to storage
  }

  takeAdded() {
    const added = this.added;
    this.added = new Set();
    return added;
  }

  current() { return this.states[this.index]; }
  serial(i = this.index) { return this.first + i; }
  get canUndo() { return this.index > 0; }
  get canRedo() { return this.index < this.states.length - 1; }

  reset(pixels) {
    this.first += this.states.length;
    this.states = [pixels];
    this.index = 0;
  }

  // The pixels after a stroke; the steps that could be redone go.
  push(pixels) {
    this.states.length = this.index + 1;
    this.states.push(pixels);
    this.added.add(this.first + this.states.length - 1);
    if (this.states.length > STEP_LIMIT + 1) {
      this.states.shift();
      ++this.first;
    }
    this.index = this.states.length - 1;
  }

  undo() {
    if (this.canUndo) --this.index;
    return this.current();
  }

  redo() {
    if (this.canRedo) ++this.index;
    return this.current();
  }
}

function request(r) {
  return new Promise((resolve, reject) => {
    r.onsuccess = () => resolve(r.result);
    r.onerror = () => reject(r.error);
  });
}

export class Store {
  constructor(onProblem) {
    this.onProblem = onProblem;
    this.db = null;
    this.pending = null;  // what the next write holds
    this.scheduled = false;
    this.written = 0;     // writes done, for tests and the curious
    this.lastWrite = -Infinity;  // when the last write was begun
  }

  problem(what, error) {
    if (this.said) return;
    this.said = true;
    const why = error && error.name === 'QuotaExceededError' ? 'the storage is full'
      : error ? `${error.name || 'error'}: ${error.message || error}` : 'not available';
    this.onProblem(`Your work is not being kept in this browser (${what}: ${why}). ` +
                   'Painting goes on; save to a file to keep it.');
  }

  // Opens the storage and reads what the last visit left, or null.
  async open() {
    try {
      if (!globalThis.indexedDB) throw new Error('no IndexedDB in this window');
      const opening = indexedDB.open(NAME, 1);
      opening.onupgradeneeded = () => {
        opening.result.createObjectStore('kv');
        opening.result.createObjectStore('steps');
      };
      this.db = await request(opening);
    } catch (error) {
      this.problem('it could not be opened', error);
      return null;
    }
    try {
      const tx = this.db.transaction(['kv', 'steps'], 'readonly');
      const kv = tx.objectStore('kv');
      const [meta, sprite, file] = await Promise.all(
        ['meta', 'sprite', 'file'].map((key) => request(kv.get(key))));
      if (!meta || !sprite || !file) return null;
      const steps = await request(tx.objectStore('steps').getAll(
        IDBKeyRange.bound(meta.first, meta.first + meta.count - 1)));
      if (steps.length !== meta.count) return null;
      return { meta, sprite, file, history: new History(meta.first, steps, meta.index) };
    } catch (error) {
      this.problem('it could not be read', error);
      return null;
    }
  }

  // Asks the browser not to clear the storage when it runs short; whether
  // it will is only its say.
  async persist() {
    try {
      return navigator.storage && navigator.storage.persist ? await navigator.storage.persist()
                                                            : false;
    } catch {
      return false;
    }
  }

  // Queues a write of the state; writes that pile up until the page is
  // idle go as one. A new file or a history reset sets `all`,
  // and comes with the file.
  save(state, { all = false } = {}) {
    const pending = this.pending || { all: false, steps: new Set() };
    pending.state = state;
    pending.all ||= all;
    if (state.file) pending.file = state.file;
    for (const serial of state.history.takeAdded()) pending.steps.add(serial);
    pending.changes = (pending.changes || 0) + 1;
    this.pending = pending;
    this.unwritten(1);
    if (this.scheduled) return;
    this.scheduled = true;
    // At most a write every WRITE_EVERY ms while changes keep coming (each
    // sample of a stroke would otherwise be a transaction a frame, and
    // their tasks push the frames that show the stroke back), each when the
    // page is idle, off the path of the frame that shows the change; within
    // a second even on a page that is never idle. What is still queued when
    // the page goes is written then.
    const wait = Math.max(0, this.lastWrite + WRITE_EVERY - performance.now());
    const write = () => {
      if (globalThis.requestIdleCallback) requestIdleCallback(() => this.flush(), { timeout: 1000 });
      else this.flush();
    };
    setTimeout(write, wait);
  }

  // Changes not yet in storage, on the page for tests: none once every
  // write has completed or failed. Set on the body only when there come to
  // be some or none, not at each change of a stroke: a change of the
  // body's attributes makes the browser look at the whole page's style.
  unwritten(change) {
    const before = this.writing || 0;
    this.writing = before + change;
    if ((before === 0) !== (this.writing === 0) || !('paintUnwritten' in document.body.dataset)) {
      document.body.dataset.paintUnwritten = String(this.writing);
    }
  }

  flush() {
    this.scheduled = false;
    this.lastWrite = performance.now();
    const pending = this.pending;
    this.pending = null;
    if (!pending) return;
    const done = () => this.unwritten(-pending.changes);
    if (!this.db) return done();
    const { state } = pending;
    const { history } = state;
    const count = history.states.length;
    let tx;
    try {
      tx = this.db.transaction(['kv', 'steps'], 'readwrite');
      const kv = tx.objectStore('kv');
      const steps = tx.objectStore('steps');
      kv.put({ first: history.first, count, index: history.index, ...state.meta }, 'meta');
      kv.put(state.sprite, 'sprite');
      if (pending.file) kv.put(pending.file, 'file');
      // Everything outside the kept steps goes; the steps written anew are
      // the ones changed since the last write.
      steps.delete(IDBKeyRange.upperBound(history.first, true));
      steps.delete(IDBKeyRange.lowerBound(history.first + count));
      const serials = pending.all ? history.states.map((_, i) => history.serial(i))
                                  : pending.steps;
      for (const serial of serials) {
        const i = serial - history.first;
        if (i >= 0 && i < count) steps.put(history.states[i], serial);
      }
    } catch (error) {
      this.problem('it could not be written', error);
      return done();
    }
    tx.oncomplete = () => {
      document.body.dataset.paintStored = String(++this.written);
      done();
    };
    tx.onabort = () => {
      this.problem('it could not be written', tx.error);
      done();
    };
  }
}

// The painter's state in the store: read back once at the start, written
// after every change.
export class PainterStorage {
  constructor(painter) {
    this.painter = painter;
    this.store = new Store((text) => painter.note(text));
    this.kept = false;  // whether the whole state has been written once
  }

  open() { return this.store.open(); }

  // What the last visit left: the file, the sprite as it was painted, its
  // history and the settings.
  restore(kept) {
    const painter = this.painter;
    const core = painter.core;
    core.put(kept.file);
    if (!core.m._paint_restore(kept.meta.editing)) {
      painter.history.reset(core.pixels());
      return;
    }
    core.setRecord(kept.sprite);
    painter.history = kept.history;
    painter.dirty = kept.meta.dirty;
    painter.files.fileName = kept.meta.fileName || painter.files.fileName;
    Object.assign(painter.settings, kept.meta.settings || {});
    if (painter.tools.has(kept.meta.tool)) painter.tools.current = kept.meta.tool;
    if (kept.meta.colour !== undefined) painter.colour = kept.meta.colour;
    // A stroke the last visit did not finish is a step of its own.
    const pixels = core.pixels();
    if (!pixels.every((v, i) => v === painter.history.current()[i])) painter.history.push(pixels);
  }

  keep(all = false) {
    const painter = this.painter;
    const m = painter.core.m;
    // The grid shows a picture's cells, not the sprite, until they are taken.
    if (painter.picture.open) return;
    // The whole of it the first time, then what changed.
    all ||= !this.kept;
    this.kept = true;
    const state = {
      history: painter.history,
      sprite: painter.core.record(),
      meta: {
        editing: m._paint_editing(), dirty: painter.dirty, fileName: painter.files.fileName,
        settings: { ...painter.settings }, tool: painter.tools.current, colour: painter.colour,
      },
    };
    if (all) state.file = painter.core.take(m._paint_file_bytes());
    this.store.save(state, { all });
  }

  wire() {
    this.store.persist().then((granted) => {
      document.body.dataset.paintPersisted = String(granted);
    });
    // What is still queued goes to storage before the page does.
    window.addEventListener('pagehide', () => this.store.flush());
  }
}
