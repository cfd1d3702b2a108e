// The sprite painter: pointer events, keys, storage, downloads and the
// canvases. The record, its tools, its sixteen frames and where each cell
// lands in them are the module's (scfpaint.js, built from the system's and
// the host's C++); this file only asks it and shows what it says.
import createPainter from './scfpaint.js';
import { History, Store } from './paint-store.js';

const $ = (id) => document.getElementById(id);
const SIDE = 30;
const CELLS = SIDE * SIDE;
const RECORD = 941;
const NAME_BYTES = 41;  // the length byte and 40 characters
const FRAME_W = 41;
const FRAME_H = 31;
const SHEET_SCALE = 4;  // sheet canvas pixels a frame pixel
const TURN_SCALE = 8;
const OUTSIDE = -1;
// Width over height of a frame pixel on the monitor, which shows the
// 640 x 350 screen at 4:3.
const MONITOR_PIXEL = (4 / 3) / (640 / 350);

const TOOL_KEYS = { p: 'pencil', x: 'eraser', g: 'fill', l: 'line', i: 'picker' };
const MOVES = {
  left: [-1, 0], right: [1, 0], up: [0, -1], down: [0, 1],
  ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, -1], ArrowDown: [0, 1],
};

function base64url(bytes) {
  let text = '';
  for (const byte of bytes) text += String.fromCharCode(byte);
  return btoa(text).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

function fromBase64url(text) {
  const plain = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
  return Uint8Array.from(plain, (c) => c.charCodeAt(0));
}

function download(name, bytes, type) {
  const url = URL.createObjectURL(new Blob([bytes], { type }));
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 10000);
}

// The module's functions and memory, as the page uses them.
class Core {
  constructor(module) {
    this.m = module;
    this.recordAt = module._paint_record();
  }

  get heap() { return this.m.HEAPU8; }
  text(at = this.m._paint_text()) {
    const heap = this.heap;
    let end = at;
    while (heap[end] !== 0) ++end;
    return new TextDecoder().decode(heap.subarray(at, end));
  }
  record() { return this.heap.slice(this.recordAt, this.recordAt + RECORD); }
  setRecord(bytes) { this.heap.set(bytes, this.recordAt); }
  pixels() { return this.heap.slice(this.recordAt + NAME_BYTES, this.recordAt + RECORD); }
  setPixels(pixels) { this.heap.set(pixels, this.recordAt + NAME_BYTES); }
  put(bytes) { this.heap.set(bytes, this.m._paint_buffer(bytes.length)); }
  take(count) {
    const at = this.m._paint_buffer_data();
    return this.heap.slice(at, at + count);
  }
  int16s(at, count) { return new Int16Array(this.heap.buffer, at, count).slice(); }
}

export class Painter {
  constructor() {
    this.tool = 'pencil';
    this.colour = 15;
    this.settings = { speed: 5, square: false, lost: false, lines: true, playing: true };
    this.dirty = false;       // changes not saved to a file
    this.fileName = 'sprite.SCF';
    this.history = new History();
    this.stroke = null;
    this.touches = new Map(); // touch pointers down, by id: where they are
    this.gesture = null;
    this.view = { zoom: 1, x: 0, y: 0 };
    this.hoverCell = -1;      // the cell under the pointer, marked in the frames
    this.hoverCells = [];     // the cells a frame pixel came from, marked on the grid
    this.frame = 0;           // the turning view's frame
    this.lostCells = null;
    this.builds = 0;          // of the sixteen frames, for tests and benchmarks
    this.store = new Store((text) => this.note(text));
    this.ready = this.start();
  }

  async start() {
    const module = await createPainter({
      print() {},
      printErr() {},
    });
    this.core = new Core(module);
    if (!module._paint_start()) throw new Error('the frames could not be built');
    const palette = this.heap(module._paint_palette(), 48);
    this.palette = [];
    for (let i = 0; i < 16; ++i) {
      this.palette.push(`rgb(${palette[3 * i]}, ${palette[3 * i + 1]}, ${palette[3 * i + 2]})`);
    }
    this.sheetPicture = document.createElement('canvas');
    this.sheetPicture.width = module._paint_sheet_width();
    this.sheetPicture.height = module._paint_sheet_height();
    this.buildPalette();
    this.wire();
    const kept = await this.store.open();
    if (kept) this.restore(kept);
    else this.history.reset(this.core.pixels());
    this.store.persist().then((granted) => {
      document.body.dataset.paintPersisted = String(granted);
    });
    const link = location.hash.match(/^#sprite=([A-Za-z0-9_-]*)$/);
    if (location.hash.startsWith('#sprite=')) this.openLink(link ? link[1] : null);
    this.applySettings();
    this.fit();
    this.showFile();
    this.changed({ keep: false });
    this.showSaved();
    this.turn();
    document.body.dataset.paint = 'ready';
  }

  heap(at, count) { return this.core.heap.slice(at, at + count); }

  // -- the state kept in storage --------------------------------------------

  restore(kept) {
    this.core.put(kept.file);
    if (!this.core.m._paint_restore(kept.meta.editing)) {
      this.history.reset(this.core.pixels());
      return;
    }
    this.core.setRecord(kept.sprite);
    this.history = kept.history;
    this.dirty = kept.meta.dirty;
    this.fileName = kept.meta.fileName || this.fileName;
    Object.assign(this.settings, kept.meta.settings || {});
    if (kept.meta.tool) this.tool = kept.meta.tool;
    if (kept.meta.colour !== undefined) this.colour = kept.meta.colour;
    // A stroke the last visit did not finish is a step of its own.
    const pixels = this.core.pixels();
    if (!pixels.every((v, i) => v === this.history.current()[i])) this.history.push(pixels);
  }

  keep(all = false) {
    const m = this.core.m;
    // The whole of it the first time, then what changed.
    all ||= !this.kept;
    this.kept = true;
    const state = {
      history: this.history,
      sprite: this.core.record(),
      meta: {
        editing: m._paint_editing(), dirty: this.dirty, fileName: this.fileName,
        settings: { ...this.settings }, tool: this.tool, colour: this.colour,
      },
    };
    if (all) state.file = this.core.take(m._paint_file_bytes());
    this.store.save(state, { all });
  }

  // -- after every change ---------------------------------------------------

  // Rebuilds the sixteen frames from the record and shows everything again.
  changed({ keep = true, all = false } = {}) {
    const m = this.core.m;
    if (!m._paint_build()) this.problem(`The frames could not be built: ${this.core.text()}`);
    document.body.dataset.paintBuilds = String(++this.builds);
    const sheet = this.sheetPicture;
    const rgba = new Uint8ClampedArray(this.core.heap.buffer, m._paint_sheet_rgba(),
                                       sheet.width * sheet.height * 4);
    sheet.getContext('2d').putImageData(new ImageData(rgba, sheet.width, sheet.height), 0, 0);
    this.lostCells = this.settings.lost ? this.core.int16s(m._paint_lost_cells(), CELLS) : null;
    this.drawGrid();
    this.drawSheet();
    this.drawTurn();
    if (keep) {
      this.keep(all);
      this.showSaved();
    }
  }

  edited() {
    this.dirty = true;
    this.changed();
  }

  commitStroke() {
    const pixels = this.core.pixels();
    const before = this.history.current();
    if (pixels.every((v, i) => v === before[i])) return false;
    this.history.push(pixels);
    this.dirty = true;
    this.changed();
    return true;
  }

  // One whole change of a tool that is not a stroke (mirror, move, clear).
  act(change) {
    if (change()) this.commitStroke();
  }

  undo() {
    this.cancelStroke();
    if (!this.history.canUndo) return;
    this.core.setPixels(this.history.undo());
    this.edited();
  }

  redo() {
    this.cancelStroke();
    if (!this.history.canRedo) return;
    this.core.setPixels(this.history.redo());
    this.edited();
  }

  // -- drawing ----------------------------------------------------------------

  fit() {
    const box = $('paint-grid').parentElement;
    const ratio = window.devicePixelRatio || 1;
    const room = Math.min(box.clientWidth, Math.max(window.innerHeight * 0.8, 150));
    this.cell = Math.max(2, Math.floor((room * ratio) / SIDE));  // whole screen pixels
    const canvas = $('paint-grid');
    canvas.width = canvas.height = this.cell * SIDE;
    canvas.style.width = canvas.style.height = `${(this.cell * SIDE) / ratio}px`;
    box.style.height = canvas.style.height;
    this.drawGrid();
  }

  drawGrid() {
    const canvas = $('paint-grid');
    const g = canvas.getContext('2d');
    const s = this.cell;
    const colours = this.heap(this.core.m._paint_grid(), CELLS);
    const half = Math.max(1, Math.floor(s / 2));
    for (let b = 0; b < SIDE; ++b) {
      for (let a = 0; a < SIDE; ++a) {
        const colour = colours[b * SIDE + a];
        const x = a * s, y = b * s;
        if (colour === 0) {
          // No pixel: a checker, not black, so that black shows as black.
          g.fillStyle = '#9a9a9a';
          g.fillRect(x, y, s, s);
          g.fillStyle = '#6a6a6a';
          g.fillRect(x, y, half, half);
          g.fillRect(x + half, y + half, s - half, s - half);
        } else {
          g.fillStyle = this.palette[colour];
          g.fillRect(x, y, s, s);
        }
      }
    }
    if (this.settings.lines && s >= 4) {
      g.fillStyle = 'rgba(0, 0, 0, 0.45)';
      for (let i = 1; i < SIDE; ++i) {
        g.fillRect(i * s, 0, 1, SIDE * s);
        g.fillRect(0, i * s, SIDE * s, 1);
      }
    }
    if (this.lostCells) {
      g.strokeStyle = '#ff2020';
      g.lineWidth = Math.max(1, s / 8);
      for (let i = 0; i < CELLS; ++i) {
        if (!this.lostCells[i]) continue;
        const x = Math.floor(i / SIDE) * s, y = (i % SIDE) * s;
        g.beginPath();
        g.moveTo(x + 1, y + 1);
        g.lineTo(x + s - 1, y + s - 1);
        g.moveTo(x + s - 1, y + 1);
        g.lineTo(x + 1, y + s - 1);
        g.stroke();
      }
    }
    g.lineWidth = Math.max(2, s / 6);
    this.hoverCells.forEach((cell, n) => {
      g.strokeStyle = n === 0 && this.hoverShows ? '#ffffff' : '#ffff55';
      const x = Math.floor(cell / SIDE) * s, y = (cell % SIDE) * s;
      g.strokeRect(x + g.lineWidth / 2, y + g.lineWidth / 2, s - g.lineWidth, s - g.lineWidth);
    });
    canvas.dataset.hoverCells = this.hoverCells.join(' ');
  }

  // The sheet as the frames are; the marks of the cell under the pointer
  // on a canvas of their own above it.
  drawSheet() {
    const canvas = $('paint-sheet');
    const g = canvas.getContext('2d');
    canvas.width = this.sheetPicture.width * SHEET_SCALE;
    canvas.height = this.sheetPicture.height * SHEET_SCALE;
    g.imageSmoothingEnabled = false;
    g.drawImage(this.sheetPicture, 0, 0, canvas.width, canvas.height);
    this.shape(canvas, this.sheetPicture.width, this.sheetPicture.height);
    this.drawMarks();
  }

  drawMarks() {
    const canvas = $('paint-marks');
    const g = canvas.getContext('2d');
    canvas.width = this.sheetPicture.width * SHEET_SCALE;
    canvas.height = this.sheetPicture.height * SHEET_SCALE;
    const marked = [];
    if (this.hoverCell >= 0) {
      const places = this.core.int16s(this.core.m._paint_cell_places(this.hoverCell), 16);
      g.lineWidth = 1;
      places.forEach((p, k) => {
        if (p === OUTSIDE) return;
        const x = ((k % 4) * FRAME_W + (p % FRAME_W)) * SHEET_SCALE;
        const y = (Math.floor(k / 4) * FRAME_H + Math.floor(p / FRAME_W)) * SHEET_SCALE;
        g.strokeStyle = '#000000';
        g.strokeRect(x - 1.5, y - 1.5, SHEET_SCALE + 3, SHEET_SCALE + 3);
        g.strokeStyle = '#ffffff';
        g.strokeRect(x - 0.5, y - 0.5, SHEET_SCALE + 1, SHEET_SCALE + 1);
        marked.push(`${k + 1}:${p % FRAME_W},${Math.floor(p / FRAME_W)}`);
      });
    }
    canvas.dataset.marked = marked.join(' ');
  }

  drawTurn() {
    const canvas = $('paint-turn');
    const g = canvas.getContext('2d');
    canvas.width = FRAME_W * TURN_SCALE;
    canvas.height = FRAME_H * TURN_SCALE;
    g.imageSmoothingEnabled = false;
    const k = this.frame;
    g.drawImage(this.sheetPicture, (k % 4) * FRAME_W, Math.floor(k / 4) * FRAME_H, FRAME_W,
                FRAME_H, 0, 0, canvas.width, canvas.height);
    canvas.dataset.frame = String(k + 1);
    this.shape(canvas, FRAME_W, FRAME_H);
  }

  // The monitor's 4:3, or square pixels.
  shape(canvas, width, height) {
    const pixel = this.settings.square ? 1 : MONITOR_PIXEL;
    canvas.style.aspectRatio = String((width * pixel) / height);
  }

  // The turning view steps at its own speed, frames a second.
  turn() {
    let last = performance.now();
    const step = (now) => {
      if (this.settings.playing && document.body.dataset.mode === 'paint' &&
          now - last >= 1000 / this.settings.speed) {
        last = now;
        this.frame = (this.frame + 1) % 16;
        this.drawTurn();
      } else if (!this.settings.playing) {
        last = now;
      }
      requestAnimationFrame(step);
    };
    requestAnimationFrame(step);
  }

  // -- where cells go -----------------------------------------------------------

  cellAt(event) {
    const r = $('paint-grid').getBoundingClientRect();
    const a = Math.floor(((event.clientX - r.left) / r.width) * SIDE);
    const b = Math.floor(((event.clientY - r.top) / r.height) * SIDE);
    return [a, b];
  }

  showCell(a, b) {
    const inside = a >= 0 && a < SIDE && b >= 0 && b < SIDE;
    const cell = inside ? a * SIDE + b : -1;
    if (!inside) {
      $('paint-cell').textContent = '';
    } else {
      const value = this.core.m._paint_value_at(a, b);
      const lost = this.lostCells && this.lostCells[cell];
      let text = `Cell (${a}, ${b}): ${value === 0 ? 'no pixel' : `value ${value}`}`;
      if (lost) text += `; lost in frame ${this.framesOf(lost)}`;
      $('paint-cell').textContent = text;
    }
    if (cell !== this.hoverCell) {
      this.hoverCell = cell;
      this.drawMarks();
    }
  }

  framesOf(mask) {
    const frames = [];
    for (let k = 0; k < 16; ++k) if (mask & (1 << k)) frames.push(k + 1);
    return frames.join(', ');
  }

  // The frame pixel under the pointer on the sheet or the turning view.
  showPixel(event, canvas) {
    const r = canvas.getBoundingClientRect();
    const onSheet = canvas.id === 'paint-sheet';
    const width = onSheet ? 4 * FRAME_W : FRAME_W;
    const height = onSheet ? 4 * FRAME_H : FRAME_H;
    const x = Math.floor(((event.clientX - r.left) / r.width) * width);
    const y = Math.floor(((event.clientY - r.top) / r.height) * height);
    let cells = [];
    let where = '';
    if (x >= 0 && x < width && y >= 0 && y < height) {
      const k = onSheet ? Math.floor(y / FRAME_H) * 4 + Math.floor(x / FRAME_W) : this.frame;
      const px = x % FRAME_W, py = y % FRAME_H;
      const m = this.core.m;
      const count = m._paint_pixel_cells(k, py * FRAME_W + px);
      cells = Array.from(this.core.int16s(m._paint_list(), count));
      const shows = count > 0 && this.core.m._paint_value_at(Math.floor(cells[0] / SIDE),
                                                             cells[0] % SIDE) !== 0;
      this.hoverShows = shows;
      const named = cells.map((c) => `(${Math.floor(c / SIDE)}, ${c % SIDE})`);
      where = `Frame ${k + 1}, pixel (${px}, ${py}): ` +
              (count === 0 ? 'no cell lands here'
                           : `from cell${count > 1 ? 's' : ''} ${named.join(', ')}` +
                             (shows ? `; ${named[0]} shows` : ''));
    }
    $('paint-where').textContent = where;
    this.hoverCells = cells;
    this.drawGrid();
  }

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

  // -- files --------------------------------------------------------------------

  mayReplace(what) {
    return !this.dirty || window.confirm(`Your sprite has changes not saved to a file. Replace it with ${what}?`);
  }

  async openFile(file) {
    let bytes;
    try {
      bytes = new Uint8Array(await file.arrayBuffer());
    } catch (error) {
      this.problem(`Could not read ${file.name}: ${error.message}`);
      return;
    }
    await this.openBytes(file.name, bytes);
  }

  async openBytes(name, bytes) {
    await this.ready;
    const nameBytes = new TextEncoder().encode(name);
    const m = this.core.m;
    // The viewer's Paint on what the painter's View showed: back to the
    // same work, its history and all.
    const painted = this.core.take(m._paint_save());
    if (painted.length === bytes.length && painted.every((v, i) => v === bytes[i])) return true;
    // The bytes are checked before anything is replaced.
    const joined = new Uint8Array(nameBytes.length + bytes.length);
    joined.set(nameBytes);
    joined.set(bytes, nameBytes.length);
    if (!this.checkFile(joined, nameBytes.length)) return false;
    if (!this.mayReplace(name)) return false;
    this.core.put(joined);
    m._paint_open(nameBytes.length);
    this.loaded(name);
    return true;
  }

  // Whether the module takes the bytes as a sprite file, saying why not;
  // the file being painted stays as it is.
  checkFile(joined, nameLength) {
    const m = this.core.m;
    const keptFile = this.core.take(m._paint_file_bytes());
    const keptEditing = m._paint_editing();
    const keptRecord = this.core.record();
    this.core.put(joined);
    const count = m._paint_open(nameLength);
    if (count === 0) {
      this.problem(this.core.text());
      return false;
    }
    this.core.put(keptFile);
    m._paint_restore(keptEditing);
    this.core.setRecord(keptRecord);
    return true;
  }

  loaded(name) {
    this.fileName = name;
    this.dirty = false;
    this.history.reset(this.core.pixels());
    this.problem('');
    this.showFile();
    this.changed({ all: true });
  }

  openLink(encoded) {
    let bytes = null;
    try {
      bytes = encoded === null ? null : fromBase64url(encoded);
    } catch {
      bytes = null;
    }
    history.replaceState(null, '', location.pathname + location.search);
    if (!bytes || bytes.length !== RECORD) {
      this.problem(`The link's sprite is not one 941-byte record (${bytes ? bytes.length : 'no'} bytes): nothing was loaded`);
      return;
    }
    if (!this.mayReplace('the linked sprite')) return;
    this.core.put(bytes);
    this.core.m._paint_restore(0);
    this.loaded('linked.SCF');
  }

  newFile() {
    if (!this.mayReplace('a new sprite')) return;
    this.core.m._paint_new();
    this.loaded('sprite.SCF');
  }

  save() {
    const bytes = this.core.take(this.core.m._paint_save());
    download(this.fileName, bytes, 'application/octet-stream');
    this.dirty = false;
    this.keep();
    this.showSaved(true);
  }

  link() {
    const url = `${location.origin}${location.pathname}?paint#sprite=${base64url(this.core.record())}`;
    $('paint-note').textContent = `Link to this sprite: ${url}`;
    if (navigator.clipboard) navigator.clipboard.writeText(url).catch(() => {});
    return url;
  }

  runViewer() {
    const bytes = this.core.take(this.core.m._paint_save());
    document.body.dataset.mode = '';
    $('painter').hidden = true;
    const address = new URL(location.href);
    address.searchParams.delete('paint');
    history.replaceState(null, '', address.href);
    document.dispatchEvent(new CustomEvent('scfview-view',
                                           { detail: { name: this.fileName, bytes } }));
  }

  // The record's name, and what the viewer's loader makes of the file.
  setName(text) {
    this.core.put(new TextEncoder().encode(text));
    if (!this.core.m._paint_set_name()) {
      this.nameProblem(`Not taken: ${this.core.text()}`);
      return;
    }
    this.nameProblem('');
    this.dirty = true;
    this.showFile();
    this.changed();
  }

  nameProblem(text) {
    $('paint-name').setCustomValidity(text);
    $('paint-name').title = text;
    if (text) $('paint-loader').textContent = text;
    else this.showLoader();
  }

  showFile() {
    const m = this.core.m;
    const select = $('paint-record');
    const count = m._paint_record_count();
    select.replaceChildren();
    for (let i = 0; i < count; ++i) {
      const option = document.createElement('option');
      option.value = String(i);
      option.textContent = `${i + 1}: ${this.core.text(m._paint_record_name(i))}`;
      select.append(option);
    }
    select.value = String(m._paint_editing());
    select.disabled = count < 2;
    const name = this.core.text(m._paint_name_text());
    if (document.activeElement !== $('paint-name')) $('paint-name').value = name;
    this.showLoader();
  }

  showLoader() {
    const m = this.core.m;
    const chosen = m._paint_viewer_choice();
    const says = this.core.text();
    const editing = m._paint_editing();
    const count = m._paint_record_count();
    $('paint-loader').textContent =
      chosen === editing ? `The viewer loads this record: ${says}.`
        : chosen >= 0 ? `The viewer loads record ${chosen + 1}, not this one: ${says}.`
          : count === 1 ? `The viewer loads nothing: ${says}.`
            : `The viewer loads no record of this file: ${says}.`;
    document.body.dataset.paintLoads = String(chosen);
  }

  pickRecord(i) {
    this.core.m._paint_pick(i);
    this.history.reset(this.core.pixels());
    this.showFile();
    this.changed({ all: true });
  }

  showSaved(justSaved = false) {
    $('paint-saved').textContent = this.dirty ? 'Not saved to a file' : justSaved ? 'Saved' : '';
    document.body.dataset.paintDirty = String(this.dirty);
  }

  // -- the rest of the page ---------------------------------------------------

  problem(text) {
    $('paint-problem').textContent = text;
    $('paint-problem').hidden = !text;
  }

  note(text) {
    $('paint-note').textContent = text;
    document.body.dataset.paintStorage = 'failed';
    document.body.dataset.paintStorageSaid = String(Number(document.body.dataset.paintStorageSaid || 0) + 1);
  }

  setColour(colour) {
    this.colour = colour;
    for (const swatch of document.querySelectorAll('.paint-palette button')) {
      swatch.setAttribute('aria-checked', String(Number(swatch.dataset.colour) === colour));
    }
    $('paint-colour').textContent = `Colour ${colour}${colour === 0 ? ' (no pixel)' : ''}`;
    $('paint-colour').style.setProperty('--swatch', colour === 0 ? 'transparent' : this.palette[colour]);
    if (this.core) this.keep();
  }

  setTool(tool) {
    this.tool = tool;
    for (const button of document.querySelectorAll('[data-tool]')) {
      button.setAttribute('aria-pressed', String(button.dataset.tool === tool));
    }
    $('paint-grid').dataset.tool = tool;
    if (this.core) this.keep();
  }

  applySettings() {
    $('paint-speed').value = String(this.settings.speed);
    $('paint-speed-shown').textContent = `${this.settings.speed} a second${this.settings.playing ? '' : ', stopped'}`;
    $('paint-square').checked = this.settings.square;
    $('paint-lost').checked = this.settings.lost;
    $('paint-lines').checked = this.settings.lines;
    this.setColour(this.colour);
    this.setTool(this.tool);
  }

  setting(name, value) {
    this.settings[name] = value;
    this.applySettings();
    this.changed({ keep: false });
    this.keep();
  }

  buildPalette() {
    const palette = document.querySelector('.paint-palette');
    for (let i = 0; i < 16; ++i) {
      const swatch = document.createElement('button');
      swatch.type = 'button';
      swatch.dataset.colour = String(i);
      swatch.setAttribute('role', 'radio');
      swatch.title = `Colour ${i} (${i.toString(16).toUpperCase()})`;
      swatch.textContent = i.toString(16).toUpperCase();
      if (i !== 0) swatch.style.setProperty('--swatch', this.palette[i]);
      swatch.classList.toggle('light', i === 7 || i >= 10);
      palette.append(swatch);
    }
  }

  reveal() {
    this.fit();
    this.placeGrid();
  }

  help(show = $('paint-help').hidden) {
    $('paint-help').hidden = !show;
  }

  command(name) {
    const m = this.core.m;
    if (name in MOVES) return this.act(() => m._paint_move(...MOVES[name]));
    switch (name) {
      case 'undo': return this.undo();
      case 'redo': return this.redo();
      case 'flip': return this.act(() => m._paint_mirror(0));
      case 'mirror': return this.act(() => m._paint_mirror(1));
      case 'clear': return this.act(() => m._paint_clear());
      case 'help': return this.help();
      case 'new': return this.newFile();
      case 'save': return this.save();
      case 'link': return this.link();
      case 'view': return this.runViewer();
      case 'png':
      case 'gif':
        return this.problem('Exporting the sheet and the GIF is not in the page yet: scftool frames makes them.');
      default: return undefined;
    }
  }

  key(event) {
    if (document.body.dataset.mode !== 'paint') return;
    const { key } = event;
    const typing = event.target.closest && event.target.closest('input, select, textarea');
    if (key === 'Escape') {
      if (!$('paint-help').hidden) this.help(false);
      return;
    }
    if (typing && !(event.target.type === 'checkbox' || event.target.type === 'range')) return;
    const ctrl = event.ctrlKey || event.metaKey;
    const lower = key.length === 1 ? key.toLowerCase() : key;
    let done = true;
    if (ctrl && lower === 'z') this.command(event.shiftKey ? 'redo' : 'undo');
    else if (ctrl && lower === 'y') this.command('redo');
    else if (ctrl && lower === 's') this.command('save');
    else if (ctrl && lower === 'o') $('paint-file').click();
    else if (ctrl || event.altKey) done = false;
    else if (/^[0-9a-f]$/.test(lower)) this.setColour(parseInt(lower, 16));
    else if (lower in TOOL_KEYS) this.setTool(TOOL_KEYS[lower]);
    else if (lower === 'v') this.command('flip');
    else if (lower === 'm') this.command('mirror');
    else if (key in MOVES && event.target === $('paint-turn') && (key === 'ArrowLeft' || key === 'ArrowRight')) {
      this.settings.playing = false;
      this.frame = (this.frame + (key === 'ArrowLeft' ? 15 : 1)) % 16;
      this.applySettings();
      this.drawTurn();
    } else if (key in MOVES) this.command(key);
    else if (key === 'Delete') this.command('clear');
    else if (lower === 'h') this.setting('lines', !this.settings.lines);
    else if (lower === 'r') this.setting('square', !this.settings.square);
    else if (lower === 'o') this.setting('lost', !this.settings.lost);
    else if (lower === 't') this.setting('playing', !this.settings.playing);
    else if (key === '+' || key === '=') this.setting('speed', Math.min(30, this.settings.speed + 1));
    else if (key === '-') this.setting('speed', Math.max(1, this.settings.speed - 1));
    else if (key === '?') this.help();
    else done = false;
    if (done) event.preventDefault();
  }

  wire() {
    const grid = $('paint-grid');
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
      grid.setPointerCapture(event.pointerId);
      this.beginStroke(event);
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
      this.showCell(...this.cellAt(event));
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
      if (!this.stroke) this.showCell(-1, -1);
    });
    for (const canvas of [$('paint-sheet'), $('paint-turn')]) {
      canvas.addEventListener('pointermove', (event) => this.showPixel(event, canvas));
      canvas.addEventListener('pointerleave', () => {
        this.hoverCells = [];
        $('paint-where').textContent = '';
        this.drawGrid();
      });
    }
    for (const button of document.querySelectorAll('#painter [data-tool]')) {
      button.addEventListener('click', () => this.setTool(button.dataset.tool));
    }
    for (const button of document.querySelectorAll('#painter [data-act]')) {
      button.addEventListener('click', () => this.command(button.dataset.act));
    }
    document.querySelector('.paint-palette').addEventListener('click', (event) => {
      const swatch = event.target.closest('button');
      if (swatch) this.setColour(Number(swatch.dataset.colour));
    });
    $('paint-speed').addEventListener('input', (event) => this.setting('speed', Number(event.target.value)));
    $('paint-square').addEventListener('change', (event) => this.setting('square', event.target.checked));
    $('paint-lost').addEventListener('change', (event) => this.setting('lost', event.target.checked));
    $('paint-lines').addEventListener('change', (event) => this.setting('lines', event.target.checked));
    $('paint-turn').addEventListener('click', () => $('paint-turn').focus());
    $('paint-record').addEventListener('change', (event) => this.pickRecord(Number(event.target.value)));
    $('paint-name').addEventListener('input', (event) => this.setName(event.target.value));
    $('paint-name').addEventListener('blur', () => this.showFile());
    $('paint-file').addEventListener('change', (event) => {
      const [file] = event.target.files;
      event.target.value = '';
      if (file) this.openFile(file);
    });
    document.addEventListener('keydown', (event) => this.key(event));
    window.addEventListener('resize', () => this.fit());
    window.addEventListener('hashchange', () => {
      if (location.hash.startsWith('#sprite=')) this.openLink(location.hash.slice(8));
    });
    // What is still queued goes to storage before the page does.
    window.addEventListener('pagehide', () => this.store.flush());
    window.addEventListener('beforeunload', (event) => {
      if (!this.dirty) return;
      event.preventDefault();
      event.returnValue = '';
    });
    // A file dropped while the painter shows is the painter's, not the viewer's.
    const painting = (event) => document.body.dataset.mode === 'paint' && event.dataTransfer &&
                                [...event.dataTransfer.types].includes('Files');
    window.addEventListener('dragover', (event) => {
      if (!painting(event)) return;
      event.preventDefault();
      event.stopPropagation();
      event.dataTransfer.dropEffect = 'copy';
    }, true);
    window.addEventListener('drop', (event) => {
      if (!painting(event)) return;
      event.preventDefault();
      event.stopPropagation();
      const [file] = event.dataTransfer.files;
      if (file) this.openFile(file);
    }, true);
    this.showFile();
  }
}
