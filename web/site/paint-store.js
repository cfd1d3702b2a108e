// The painter's work in the browser's storage (IndexedDB), one for every
// tab of the page: the file, the record being painted, the sprite as it is
// painted, the undo history and the settings. Each tab's changes are
// operations (a step, an undo, a redo, a whole new state) applied in one
// transaction to what is stored as it is then, so that no interleaving of
// two tabs loses a step of either; the other tabs hear of it on a
// BroadcastChannel and read it back. A write that fails is written again.
// Everything read back is checked by the module (paint_restore_state)
// before any of it is used.
import { History } from './paint-history.js';
import { $, NAME_BYTES, Packer, RECORD } from './paint-core.js';

const NAME = 'scfview-painter';
const RETRY_FIRST = 500;  // ms before a failed write is written again
const RETRY_MOST = 20000;

function request(r) {
  return new Promise((resolve, reject) => {
    r.onsuccess = () => resolve(r.result);
    r.onerror = () => reject(r.error);
  });
}

function done(tx) {
  return new Promise((resolve, reject) => {
    tx.oncomplete = () => resolve();
    tx.onabort = () => reject(tx.error || new DOMException('the write was abandoned', 'AbortError'));
    tx.onerror = () => {};  // the abort that follows says it
  });
}

const isBytes = (value) => value instanceof Uint8Array;
const sameBytes = (a, b) => a.length === b.length && a.every((v, i) => v === b[i]);
const isCount = (value) => Number.isSafeInteger(value) && value >= 0;

// The stored meta as this page writes it; older pages kept numbered steps.
function stepIds(meta) {
  if (!meta || typeof meta !== 'object') return null;
  if (Array.isArray(meta.ids)) return meta.ids.every(isCount) ? meta.ids : null;
  if (isCount(meta.first) && isCount(meta.count) && meta.count <= 1e6) {
    return Array.from({ length: meta.count }, (_, i) => meta.first + i);
  }
  return null;
}

// The file's handle (paint-handle.js) as this page stores it, or null.
function storedHandle(value) {
  const ok = value && typeof value === 'object' && globalThis.FileSystemFileHandle &&
    value.handle instanceof FileSystemFileHandle && Number.isFinite(value.modified);
  return ok ? { handle: value.handle, modified: value.modified } : null;
}

// The handle kept with the file, or none with a file that has none. A
// handle the browser cannot store is left out: the work is kept all the same.
function putHandle(kv, { handle, modified }) {
  if (!handle) {
    kv.delete('handle');
    return;
  }
  try {
    kv.put({ handle, modified }, 'handle');
  } catch (error) {
    if (error.name !== 'DataCloneError') throw error;
    kv.delete('handle');
  }
}

function usable(meta) {
  const ids = stepIds(meta);
  return ids !== null && isCount(meta.index) && meta.index < ids.length;
}

export class Store {
  // host: problem(text) and fine() for the words beside the grid, whole()
  // for the tab's whole state, busy() while a stroke or a picture is on, adopt(kept)
  // with what another tab (or this one's write) left in storage.
  constructor(host) {
    this.host = host;
    this.core = null;
    this.db = null;
    this.pending = [];     // operations not yet written, oldest first
    this.meta = {};        // the latest of the tab's own settings, for every write
    this.writing = false;
    this.retry = 0;        // ms to the next try after a failure
    this.retryTimer = 0;
    this.failed = false;
    this.wanted = false;   // another tab changed what is stored
    this.fileId = null;    // of the file the module holds, as stored
    this.steps = new Map();  // id -> pixels, of the steps this tab holds
    this.written = 0;      // writes done, for tests and the curious
    this.channel = null;
  }

  // -- opening and reading back ---------------------------------------------------

  async open() {
    try {
      if (!globalThis.indexedDB) throw new Error('no IndexedDB in this window');
      const opening = indexedDB.open(NAME, 1);
      opening.onupgradeneeded = () => {
        opening.result.createObjectStore('kv');
        opening.result.createObjectStore('steps');
      };
      this.db = await request(opening);
      // Cleared by the user, or closed by the browser: opened again at the
      // next write, which then writes the whole state.
      this.db.onclose = () => { this.db = null; };
      this.db.onversionchange = () => { this.db.close(); this.db = null; };
    } catch (error) {
      this.db = null;
      this.problem('it could not be opened', error);
      return false;
    }
    if (globalThis.BroadcastChannel && !this.channel) {
      this.channel = new BroadcastChannel(NAME);
      this.channel.onmessage = () => {
        this.wanted = true;
        this.syncSoon();
      };
    }
    return true;
  }

  attach(core) { this.core = core; }

  // What storage holds, packed for the module's check, or null when nothing
  // is stored. held: the file the module holds is the stored one.
  async read() {
    if (!this.db && !(await this.open())) return null;
    const tx = this.db.transaction(['kv', 'steps'], 'readonly');
    const kv = tx.objectStore('kv');
    const steps = tx.objectStore('steps');
    const [meta, sprite, handle, records] = await Promise.all([
      request(kv.get('meta')), request(kv.get('sprite')), request(kv.get('handle')),
      request(kv.get('records'))]);
    const held = usable(meta) && meta.fileId !== undefined && meta.fileId === this.fileId;
    const file = held ? null : await request(kv.get('file'));
    if (meta === undefined && sprite === undefined && file === undefined) return null;
    const ids = stepIds(meta) || [];
    const pixels = await Promise.all(ids.map((id) => (this.steps.has(id)
      ? this.steps.get(id) : request(steps.get(id)))));
    return { meta: meta && typeof meta === 'object' ? meta : {}, sprite, file, held, ids, pixels,
             handle: storedHandle(handle), records, damaged: meta !== undefined && stepIds(meta) === null };
  }

  // The parts packed as the module's CheckStoredState reads them.
  pack(kept) {
    const m = this.core.m;
    const absent = m._paint_packed_absent() >>> 0;
    const packer = new Packer(absent);
    const { meta } = kept;
    packer.number(isCount(meta.editing) && meta.editing < absent ? meta.editing : absent);
    packer.number(isCount(meta.index) && meta.index < absent ? meta.index : absent);
    if (kept.held) packer.number(m._paint_packed_held());
    else packer.value(kept.file);
    packer.value(kept.sprite);
    packer.number(kept.damaged ? 0 : kept.pixels.length);
    for (const pixels of kept.damaged ? [] : kept.pixels) packer.value(pixels);
    return packer.bytes();
  }

  // Reads what is stored and has the module check it and paint what
  // checks. Null when nothing is stored; else the history, the meta, and
  // trouble: what did not check, in words (empty when all did).
  async restore({ sync = false } = {}) {
    let kept;
    try {
      kept = await this.read();
    } catch (error) {
      this.problem('it could not be read', error);
      return null;
    }
    if (!kept) return null;
    // A change of this tab's since the read began comes first.
    if (sync && (this.host.busy() || this.pending.length || this.writing)) {
      this.wanted = true;
      return null;
    }
    const m = this.core.m;
    this.core.put(this.pack(kept));
    const checks = m._paint_restore_state();
    const trouble = this.core.text();
    const fileChecks = (checks & 1) !== 0;
    const historyChecks = (checks & 4) !== 0;
    const history = historyChecks
      ? new History(kept.pixels.map((p) => p.slice()), kept.meta.index, kept.ids.slice(),
                    this.limit())
      : new History([this.core.pixels()], 0, [null], this.limit());
    this.steps = new Map(historyChecks ? kept.ids.map((id, i) => [id, history.states[i]]) : []);
    this.fileId = fileChecks ? kept.meta.fileId ?? null : null;
    if (trouble) this.setAside(kept);
    // A file not the one the module held: another tab's, or this visit's first.
    const newFile = fileChecks && !kept.held;
    // The handle goes with the file it was kept with.
    const handle = fileChecks ? kept.handle : null;
    return { history, meta: kept.meta, trouble, checks, newFile, handle, records: kept.records };
  }

  limit() { return this.core.m._paint_step_limit(); }

  // A state that did not check is kept, as it was, beside the new one.
  setAside(kept) {
    if (!this.db) return;
    try {
      const tx = this.db.transaction(['kv'], 'readwrite');
      tx.objectStore('kv').put({ meta: kept.meta, sprite: kept.sprite, file: kept.file,
                                 records: kept.records, when: new Date().toISOString() },
                               'set-aside');
    } catch {
      // Kept or not, the new state is written next.
    }
  }

  // -- writing ------------------------------------------------------------------------

  // The history's operations and the sprite as it now is, with the tab's
  // settings; written soon (flushSoon).
  save(state) {
    for (const operation of state.history.takeOperations()) {
      if (operation.kind === 'whole') {
        // Everything before it is in it.
        this.pending = [];
        this.unwritten(0);
        this.pending.push({ kind: 'whole', ...this.host.whole() });
      } else {
        this.pending.push(operation);
      }
    }
    // The sprite as it now is, on the same step, holds the one before it.
    const base = state.history.current();
    const last = this.pending[this.pending.length - 1];
    if (last && last.kind === 'sprite' && (last.base === base || sameBytes(last.base, base))) {
      this.pending.pop();
    }
    this.pending.push({ kind: 'sprite', base, record: state.sprite });
    this.meta = state.meta;
    this.unwritten(0);
    this.flushSoon();
  }

  // An operation of its own (the file's handle), written with the next.
  note(operation) {
    this.pending.push(operation);
    this.unwritten();
    this.flushSoon();
  }

  // At the next turn of the event loop: what a change queued is written
  // with whatever else came before it (a stroke's samples, its sprite
  // operations kept as the last one). Writes held back for a while, or
  // until the page was idle, let a reload come between a change and its
  // undo step's write. What is still queued when the page goes is written
  // then (wire).
  flushSoon() {
    if (this.scheduled) return;
    this.scheduled = true;
    setTimeout(() => {
      this.scheduled = false;
      this.flush();
    }, 0);
  }

  // Operations not yet in storage, on the page for tests: none once every
  // write has completed. Set on the body only when there come to be some
  // or none, not at each sample of a stroke: each change of the body's
  // attributes makes the browser look at the whole page's style again.
  unwritten() {
    const count = String(this.pending.length + (this.writing ? 1 : 0));
    const shown = document.body.dataset.paintUnwritten;
    if (shown === undefined || (shown === '0') !== (count === '0')) {
      document.body.dataset.paintUnwritten = count;
    }
  }

  async flush() {
    if (this.writing || !this.pending.length || !this.core) return;
    clearTimeout(this.retryTimer);
    const batch = this.pending;
    this.pending = [];
    this.writing = true;
    this.unwritten();
    try {
      if (!this.db && !(await this.open())) throw this.openError || new Error('not available');
      const version = await this.write(batch);
      this.written += 1;
      document.body.dataset.paintStored = String(this.written);
      this.retry = 0;
      if (this.failed) {
        this.failed = false;
        this.said = false;
        this.host.fine();
      }
      if (this.channel) this.channel.postMessage({ version });
      this.wanted = true;
    } catch (error) {
      // Written again, with whatever came since, until it goes.
      this.pending = batch.concat(this.pending);
      this.failed = true;
      if (error && error.name === 'InvalidStateError') this.db = null;
      this.problem('it could not be written', error);
      this.retry = Math.min(RETRY_MOST, this.retry ? 2 * this.retry : RETRY_FIRST);
      this.retryTimer = setTimeout(() => this.flush(), this.retry);
    } finally {
      this.writing = false;
      this.unwritten();
    }
    if (this.pending.length && !this.failed) this.flushSoon();
    else this.syncSoon();
  }

  // Applies the operations to what is stored, in one transaction; the new
  // version.
  async write(batch) {
    const tx = this.db.transaction(['kv', 'steps'], 'readwrite');
    const finished = done(tx);
    try {
      await this.apply(tx, batch);
    } catch (error) {
      try { tx.abort(); } catch { /* already over */ }
      await finished.catch(() => {});
      throw error;
    }
    await finished;
    return this.lastVersion;
  }

  async apply(tx, batch) {
    const kv = tx.objectStore('kv');
    const steps = tx.objectStore('steps');
    let meta = await request(kv.get('meta'));
    let sprite = await request(kv.get('sprite'));
    let ids = stepIds(meta);
    // Cleared, or never written: this tab's whole state as it now is, which
    // holds every operation of the batch and every one queued since.
    if (!usable(meta) || !isBytes(sprite) || sprite.length !== RECORD) {
      if (batch[0].kind !== 'whole') {
        batch.splice(0, batch.length, { kind: 'whole', ...this.host.whole() });
        this.pending = [];
      }
      // Ids no tab holds from before.
      meta = { ids: [], index: 0, next: Date.now() * 1000, version: 0 };
      ids = [];
    }
    meta = { ...meta };
    if (!isCount(meta.next)) meta.next = ids.reduce((a, b) => Math.max(a, b), 0) + 1;
    const read = async (id) => {
      if (this.steps.has(id)) return this.steps.get(id);
      const pixels = await request(steps.get(id));
      if (!isBytes(pixels) || pixels.length !== RECORD - NAME_BYTES) {
        throw new DOMException('a stored step does not check', 'DataError');
      }
      return pixels;
    };
    const written = new Map();  // id -> pixels, put in this transaction
    const pixelsOf = async (id) => (written.has(id) ? written.get(id) : read(id));
    const withPixels = (record, pixels) => {
      const out = record.slice();
      out.set(pixels, NAME_BYTES);
      return out;
    };
    for (const op of batch) {
      if (op.kind === 'whole') {
        steps.clear();
        written.clear();
        this.steps.clear();  // the ids start again
        ids = op.states.map(() => meta.next++);
        ids.forEach((id, i) => {
          steps.put(op.states[i], id);
          written.set(id, op.states[i]);
        });
        meta.index = op.index;
        meta.editing = op.editing;
        meta.fileId = meta.next++;
        kv.put(op.file, 'file');
        putHandle(kv, op);
        kv.put({ ...op.records, painted: { ids: ids.slice(), stamps: op.stamps } }, 'records');
        sprite = op.record;
        this.fileId = meta.fileId;
      } else if (op.kind === 'step') {
        const current = await pixelsOf(ids[meta.index]);
        const merged = this.merge(op.base, op.pixels, current);
        if (merged === null) continue;  // nothing the stored sprite lacks
        for (const id of ids.splice(meta.index + 1)) steps.delete(id);
        const id = meta.next++;
        steps.put(merged, id);
        written.set(id, merged);
        ids.push(id);
        while (ids.length > this.limit() + 1) steps.delete(ids.shift());
        meta.index = ids.length - 1;
        sprite = withPixels(sprite, merged);
      } else if (op.kind === 'records') {
        // Of the painted record's steps, those stored by now.
        const at = new Map(op.painted);
        const painted = ids.filter((id) => at.has(id));
        kv.put({ ...op.records, painted: { ids: painted, stamps: painted.map((id) => at.get(id)) } },
               'records');
      } else if (op.kind === 'handle') {
        putHandle(kv, op);
      } else if (op.kind === 'undo' || op.kind === 'redo') {
        const index = meta.index + (op.kind === 'undo' ? -1 : 1);
        if (index < 0 || index >= ids.length) continue;
        meta.index = index;
        sprite = withPixels(sprite, await pixelsOf(ids[index]));
      } else if (op.kind === 'sprite') {
        // The sprite as this tab shows it (mid-stroke, renamed), its cells
        // put onto the stored step as it now is.
        const current = await pixelsOf(ids[meta.index]);
        const painted = op.record.subarray(NAME_BYTES);
        const merged = this.merge(op.base, painted, current) || current;
        sprite = withPixels(op.record, merged);
      }
    }
    meta.ids = ids;
    meta.version = (isCount(meta.version) ? meta.version : 0) + 1;
    delete meta.first;
    delete meta.count;
    Object.assign(meta, this.meta);
    kv.put(sprite, 'sprite');
    kv.put(meta, 'meta');
    this.lastVersion = meta.version;
  }

  // The cells a step changed put onto current (the module's rule): the new
  // pixels, or null when current has them already.
  merge(base, pixels, current) {
    if (sameBytes(base, current)) return sameBytes(pixels, current) ? null : pixels;
    const joined = new Uint8Array(3 * pixels.length);
    joined.set(base);
    joined.set(pixels, pixels.length);
    joined.set(current, 2 * pixels.length);
    this.core.put(joined);
    if (!this.core.m._paint_merge_step()) return null;
    return this.core.take(joined.length).slice(2 * pixels.length);
  }

  // -- hearing of other tabs ---------------------------------------------------

  syncSoon() {
    if (!this.wanted || this.syncing || this.writing || this.pending.length || this.failed ||
        this.host.busy()) return;
    this.syncing = true;
    this.wanted = false;
    this.restore({ sync: true }).then((kept) => {
      this.syncing = false;
      if (kept) this.host.adopt(kept);
      // Heard of again while reading.
      this.syncSoon();
    }, (error) => {
      this.syncing = false;
      this.problem('it could not be read', error);
    });
  }

  // -- saying what went wrong ----------------------------------------------

  problem(what, error) {
    if (what === 'it could not be opened') this.openError = error;
    if (this.said) return;
    this.said = true;
    const name = error && error.name;
    const why = name === 'QuotaExceededError' ? 'this browser\'s storage for the page is full'
      : name === 'UnknownError' || name === 'InvalidStateError' ? 'the browser refused it'
        : error ? `${name || 'error'}: ${error.message || error}` : 'the browser has none for it';
    this.host.problem(`Your work is not being kept in this browser (${what}: ${why}). ` +
                      'Painting goes on here; save the file (Save, Ctrl+S) to keep your work.');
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
}

// What is kept of a stored state that did not check, by the module's bits
// for the file and the sprite.
const KEPT_PARTS = ['the painter starts with a new sprite', 'the file is kept',
                    'the sprite is kept', 'the sprite and its file are kept'];

// The painter's state in the store: read back at the start and whenever
// another tab changes it, written after every change.
// This tab, among the writers of the records.
const TAB = `${Date.now().toString(36)}-${Math.random().toString(36).slice(2)}`;

export class PainterStorage {
  constructor(painter) {
    this.painter = painter;
    this.recordsKey = null;  // of the records as this tab last wrote or read them
    this.recordsWritten = 0;
    this.store = new Store({
      problem: (text) => this.say(text),
      fine: () => this.say(''),
      whole: () => this.whole(),
      // The grid shows a picture's cells while its dialog is open.
      busy: () => painter.pointers.stroke !== null || painter.picture.open,
      adopt: (kept) => this.adopt(kept),
    });
  }

  open() { return this.store.open(); }

  // At the start, what the last visit (or another tab) left, as far as it
  // checks: nothing stored can keep the painter from starting.
  async restore() {
    const painter = this.painter;
    const { core } = painter;
    this.store.attach(core);
    let kept;
    try {
      kept = await this.store.restore();
    } catch (error) {
      this.say(`What this browser kept of your work could not be used (${error}); ` +
               'the painter starts with a new sprite.');
      core.m._paint_new();
      painter.history = new History([core.pixels()], 0, [null], core.m._paint_step_limit());
      return;
    }
    if (!kept) return;
    const { meta } = kept;
    this.adoptFile(kept);
    // The settings as this page writes them, each, or as they are.
    if (meta.settings && typeof meta.settings === 'object') {
      for (const name of Object.keys(painter.settings)) {
        if (typeof meta.settings[name] === typeof painter.settings[name]) {
          painter.settings[name] = meta.settings[name];
        }
      }
    }
    if (painter.tools.has(meta.tool)) painter.tools.current = meta.tool;
    if (Number.isInteger(meta.colour) && meta.colour >= 0 && meta.colour < 16) {
      painter.colour = meta.colour;
    }
    // A stroke the last visit did not finish is a step of its own.
    const { history } = painter;
    const pixels = core.pixels();
    if (!pixels.every((v, i) => v === history.current()[i])) history.push(pixels);
    if (kept.trouble) history.operations.push({ kind: 'whole' });
    if (history.operations.length) this.keep();
  }

  // What another tab left in storage (or this tab's own write, as stored).
  adopt(kept) {
    const painter = this.painter;
    const shownOf = () => [painter.history.index, painter.history.states.length, painter.dirty,
                           painter.files.fileName, painter.files.handles.handle];
    const before = painter.core.record();
    const shown = shownOf();
    this.adoptFile(kept);
    if (kept.trouble) {
      painter.history.operations.push({ kind: 'whole' });
      this.keep();
    }
    const after = painter.core.record();
    const now = shownOf();
    if (before.every((v, i) => v === after[i]) && shown.every((v, i) => v === now[i])) return;
    painter.files.showFile();
    painter.changed({ keep: false });
    painter.files.showSaved();
  }

  adoptFile(kept) {
    const painter = this.painter;
    const { meta } = kept;
    // The same history as this tab's keeps this tab's (it knows when each
    // step was made); another's replaces it.
    const local = painter.history;
    const stored = kept.history;
    // A step under the same id is the same (ids are never reused).
    const same = local.index === stored.index && local.states.length === stored.states.length &&
      local.states.every((s, i) => (local.ids[i] !== null && local.ids[i] === stored.ids[i]) ||
                                   s.every((v, j) => v === stored.states[i][j]));
    if (same) local.ids = stored.ids;
    else painter.history = stored;
    if ((kept.checks & 1) === 0) painter.records.forget();
    else if (kept.newFile || this.recordsKey !== (kept.records && kept.records.key)) {
      this.adoptRecords(kept);
    }
    if (typeof meta.dirty === 'boolean') painter.dirty = meta.dirty;
    if (typeof meta.fileName === 'string' && meta.fileName) painter.files.fileName = meta.fileName;
    // A handle that is the same file as this tab's keeps this tab's object.
    if ((kept.checks & 1) !== 0) this.adoptHandle(kept.handle);
    if (kept.trouble) {
      this.say(`What this browser kept of your work did not check (${kept.trouble}): ` +
               `it is set aside, and ${KEPT_PARTS[kept.checks & 3]}.`);
    }
  }

  // The records kept with the file: their histories and changes, if the
  // module finds them whole; else they start again, and what was stored is
  // set aside.
  adoptRecords(kept) {
    const { records } = this.painter;
    this.recordsKey = kept.records && kept.records.key;
    const trouble = kept.records === undefined ? ''
      : records.adopt(kept.records, this.painter.history);
    if (!trouble && kept.records !== undefined) return;
    records.forget();
    if (!trouble) return;
    this.store.setAside(kept);
    this.say(`What this browser kept of the file's records did not check (${trouble}): it is ` +
             'set aside, and their undo histories start again.');
    this.painter.history.operations.push({ kind: 'whole' });
    this.keep();
  }

  async adoptHandle(kept) {
    const { handles } = this.painter.files;
    const mine = handles.handle;
    if (kept && mine && kept.handle !== mine) {
      const same = await mine.isSameEntry(kept.handle).catch(() => false);
      if (same && handles.handle === mine) {
        handles.modified = kept.modified;
        return;
      }
    }
    if (!kept && !mine) return;
    handles.adopt(kept);
    this.painter.files.showSaved();
  }

  // The tab's whole state, for storage that has none; every operation so
  // far is in it.
  whole() {
    const painter = this.painter;
    const { core, history } = painter;
    const { handle, modified } = painter.files.handles;
    history.takeOperations();
    return {
      file: core.take(core.m._paint_file_bytes()), editing: core.m._paint_editing(),
      record: core.record(), states: history.states.slice(), index: history.index,
      handle, modified, records: this.records(), stamps: history.stamps.slice(),
    };
  }

  // The records as storage keeps them, under a key of this write's own, by
  // which the other tabs know to read them again.
  records() {
    this.recordsKey = `${TAB}-${++this.recordsWritten}`;
    return { ...this.painter.records.stored(), key: this.recordsKey };
  }

  // A change of the records that is not a whole state (a rename), with the
  // painted record's steps' times by their stored ids.
  keepRecords() {
    const { history } = this.painter;
    const painted = history.ids.map((id, i) => [id, history.stamps[i]]).filter(([id]) => id !== null);
    this.store.note({ kind: 'records', records: this.records(), painted });
  }

  keepHandle(handle, modified) { this.store.note({ kind: 'handle', handle, modified }); }

  keep() {
    const painter = this.painter;
    // The grid shows a picture's cells, not the sprite, until they are taken.
    if (painter.picture.open) return;
    this.store.save({
      history: painter.history,
      sprite: painter.core.record(),
      meta: {
        dirty: painter.dirty, fileName: painter.files.fileName,
        settings: { ...painter.settings }, tool: painter.tools.current, colour: painter.colour,
      },
    });
  }

  // Nothing of this tab's is on its way: what other tabs did, now.
  idle() { this.store.syncSoon(); }

  // What went wrong with the browser's storage, beside the grid.
  say(text) {
    $('paint-storage').textContent = text;
    $('paint-storage').hidden = !text;
    const { dataset } = document.body;
    if (!text) {
      dataset.paintStorage = 'ok';
      return;
    }
    dataset.paintStorage = 'failed';
    dataset.paintStorageSaid = String(Number(dataset.paintStorageSaid || 0) + 1);
  }

  wire() {
    this.store.persist().then((granted) => {
      document.body.dataset.paintPersisted = String(granted);
    });
    // What is still queued goes to storage before the page does.
    window.addEventListener('pagehide', () => this.store.flush());
  }
}
