// The undo history of the sprite being painted: its pixels after each step,
// from the oldest kept to the newest, and the one shown. Every tab of the
// page shares one, through storage (paint-store.js): each change here is
// also noted as an operation, which the store applies to the stored history
// as it is then, whatever other tabs did meanwhile.

let clock = 0;
// The time of a change, in order: whether a record's step or a change of
// the file's records (paint-records.js) came later.
export function tick() { return ++clock; }

export class History {
  // ids: the steps' keys in storage (null for a step not yet stored).
  constructor(states = [], index = 0, ids = states.map(() => null), limit = 1000) {
    this.states = states;
    this.ids = ids;
    this.index = index;
    this.stamps = states.map(() => 0);  // when each state was made (0: before this visit)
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
  get canUndo() { return this.index > 0; }
  get canRedo() { return this.index < this.states.length - 1; }

  // A history of the one state; storage gets the whole state anew.
  reset(pixels) {
    this.states = [pixels];
    this.ids = [null];
    this.stamps = [0];
    this.index = 0;
    this.operations = [{ kind: 'whole' }];
  }

  // The pixels after a step; the steps that could be redone go.
  push(pixels) {
    const base = this.current();
    this.states.length = this.ids.length = this.stamps.length = this.index + 1;
    this.states.push(pixels);
    this.ids.push(null);
    this.stamps.push(tick());
    if (this.states.length > this.limit + 1) {
      this.states.shift();
      this.ids.shift();
      this.stamps.shift();
    }
    this.index = this.states.length - 1;
    this.operations.push({ kind: 'step', base, pixels });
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
