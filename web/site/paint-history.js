// The undo history of the sprite being painted: its pixels after each step,
// from the oldest kept to the newest, and the one shown. Every tab of the
// page shares one, through storage (paint-store.js): each change here is
// also noted as an operation, which the store applies to the stored history
// as it is then, whatever other tabs did meanwhile.

let clock = 0;
// The time of a change, in order: whether a record's step or a change of
// the file's records (paint-records.js) came later.
export function tick() { return ++clock; }
// Past the times read back from storage, so that every change after them
// is later.
export function advance(stamp) { clock = Math.max(clock, stamp); }

export class History {
  // ids: the steps' keys in storage (null for a step not yet stored).
  constructor(states = [], index = 0, ids = states.map(() => null), limit = 1000) {
    this.states = states;
    this.ids = ids;
    this.index = index;
    this.stamps = states.map(() => 0);  // when each state was made (0: before this visit)
    // The selection before and after the step that made each state, for
    // Undo and Redo to bring back with the cells (null: not known, as for
    // steps read from storage).
    this.selections = states.map(() => null);
    this.limit = limit;        // undo steps kept; the oldest goes first
    this.operations = [];      // not yet handed to storage
  }

  takeOperations() {
    const operations = this.operations;
    this.operations = [];
    return operations;
  }

  current() { return this.states[this.index]; }
  // When the step Undo would take back was made (-1: none), and the one
  // Redo would make again (Infinity: none).
  undoStamp() { return this.canUndo ? this.stamps[this.index] : -1; }
  redoStamp() { return this.canRedo ? this.stamps[this.index + 1] : Infinity; }
  // The selections of the step Undo would take back, or Redo has just made.
  get selected() { return this.selections[this.index]; }
  get canUndo() { return this.index > 0; }
  get canRedo() { return this.index < this.states.length - 1; }

  // A history of the one state; storage gets the whole state anew.
  reset(pixels) {
    this.states = [pixels];
    this.ids = [null];
    this.stamps = [0];
    this.selections = [null];
    this.index = 0;
    this.operations = [{ kind: 'whole' }];
  }

  // The pixels after a step; the steps that could be redone go.
  push(pixels, selection = null) {
    const base = this.current();
    const kept = this.index + 1;
    this.states.length = this.ids.length = this.stamps.length = this.selections.length = kept;
    this.states.push(pixels);
    this.ids.push(null);
    this.stamps.push(tick());
    this.selections.push(selection);
    if (this.states.length > this.limit + 1) this.drop();
    this.index = this.states.length - 1;
    this.operations.push({ kind: 'step', base, pixels });
  }

  // The oldest state goes (storage's bound).
  drop() {
    for (const list of [this.states, this.ids, this.stamps, this.selections]) list.shift();
    this.index = Math.max(0, this.index - 1);
  }

  undo() {
    if (this.canUndo) {
      --this.index;
      this.operations.push({ kind: 'undo' });
    }
    return this.current();
  }

  redo() {
    if (this.canRedo) {
      ++this.index;
      this.operations.push({ kind: 'redo' });
    }
    return this.current();
  }
}
