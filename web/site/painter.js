// The sprite painter: pointer events, keys, storage, downloads and the
// canvases. The record, its tools, its sixteen frames and where each cell
// lands in them are the module's (scfpaint.js, built from the system's and
// the host's C++); this file only asks it and shows what it says.
import createPainter from './scfpaint.js';
import { History } from './paint-history.js';
import { Store } from './paint-store.js';
import { $, CELLS, Core, MOVES, TOOL_KEYS } from './paint-core.js';
import { PainterFiles } from './paint-files.js';
import { PainterPointers } from './paint-pointers.js';
import { PainterViews } from './paint-views.js';

// What is kept of a stored state that did not check, by the module's bits
// for the file and the sprite.
const KEPT_PARTS = ['the painter starts with a new sprite', 'the file is kept',
                    'the sprite is kept', 'the sprite and its file are kept'];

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
    this.store = new Store({
      problem: (text) => this.storageSays(text),
      fine: () => this.storageSays(''),
      whole: () => this.whole(),
      busy: () => this.stroke !== null,
      adopt: (kept) => this.adopt(kept),
    });
    this.ready = this.start();
  }

  async start() {
    // The storage is read while the module loads.
    const keeping = this.store.open();
    const module = await createPainter({
      print() {},
      printErr() {},
    });
    this.core = new Core(module);
    module._paint_start();
    this.store.attach(this.core);
    this.history = new History([this.core.pixels()], 0, [null], module._paint_step_limit());
    const palette = this.heap(module._paint_palette(), 48);
    this.palette = [];
    this.paletteRgb = [];
    for (let i = 0; i < 16; ++i) {
      this.paletteRgb.push([palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]]);
      this.palette.push(`rgb(${palette[3 * i]}, ${palette[3 * i + 1]}, ${palette[3 * i + 2]})`);
    }
    this.sheetPicture = document.createElement('canvas');
    this.sheetPicture.width = module._paint_sheet_width();
    this.sheetPicture.height = module._paint_sheet_height();
    this.buildPalette();
    this.wire();
    await keeping;
    // Nothing stored can keep the painter from starting: what does not
    // check is set aside, and a failure to read is said.
    try {
      const kept = await this.store.restore();
      if (kept) this.restore(kept);
    } catch (error) {
      this.storageSays(`What this browser kept of your work could not be used (${error}); ` +
                       'the painter starts with a new sprite.');
      this.core.m._paint_new();
      this.history = new History([this.core.pixels()], 0, [null], module._paint_step_limit());
    }
    this.store.persist().then((granted) => {
      document.body.dataset.paintPersisted = String(granted);
    });
    this.applySettings();
    this.fit();
    if (location.hash.startsWith('#sprite=')) this.openLink(location.hash.slice(8));
    this.showFile();
    this.changed({ keep: false });
    this.showSaved();
    this.turn();
    document.body.dataset.paint = 'ready';
    // When the painter could first be painted with (bench/web).
    performance.mark('paint-ready');
    // Where the cells land, for the marks, before the pointer asks.
    (window.requestIdleCallback || setTimeout)(() => module._paint_find_places());
  }

  heap(at, count) { return this.core.heap.slice(at, at + count); }

  // -- the state kept in storage --------------------------------------------

  // At start, what the module has painted of what storage held (the sprite
  // is in it already): its history and the settings, each as the page
  // writes them or left as they are.
  restore(kept) {
    const { meta } = kept;
    this.adoptFile(kept);
    if (meta.settings && typeof meta.settings === 'object') {
      for (const name of Object.keys(this.settings)) {
        if (typeof meta.settings[name] === typeof this.settings[name]) {
          this.settings[name] = meta.settings[name];
        }
      }
    }
    if (Object.values(TOOL_KEYS).includes(meta.tool)) this.tool = meta.tool;
    if (Number.isInteger(meta.colour) && meta.colour >= 0 && meta.colour < 16) {
      this.colour = meta.colour;
    }
    // A stroke the last visit did not finish is a step of its own.
    const pixels = this.core.pixels();
    if (!pixels.every((v, i) => v === this.history.current()[i])) this.history.push(pixels);
    if (kept.trouble) this.history.operations.push({ kind: 'whole' });
    if (this.history.operations.length) this.keep();
  }

  // What another tab left in storage (or this tab's own write, as stored).
  adopt(kept) {
    const before = this.core.record();
    const shown = [this.history.index, this.history.states.length, this.dirty, this.fileName];
    this.adoptFile(kept);
    if (kept.trouble) {
      this.history.operations.push({ kind: 'whole' });
      this.keep();
    }
    const after = this.core.record();
    const now = [this.history.index, this.history.states.length, this.dirty, this.fileName];
    if (before.every((v, i) => v === after[i]) && shown.every((v, i) => v === now[i])) return;
    this.showFile();
    this.changed({ keep: false });
    this.showSaved();
  }

  adoptFile(kept) {
    const { meta } = kept;
    this.history = kept.history;
    if (typeof meta.dirty === 'boolean') this.dirty = meta.dirty;
    if (typeof meta.fileName === 'string' && meta.fileName) this.fileName = meta.fileName;
    if (kept.trouble) {
      this.storageSays(`What this browser kept of your work did not check (${kept.trouble}): ` +
                       `it is set aside, and ${KEPT_PARTS[kept.checks & 3]}.`);
    }
  }

  // The tab's whole state, for storage that has none; every operation so
  // far is in it.
  whole() {
    const m = this.core.m;
    this.history.takeOperations();
    return {
      file: this.core.take(m._paint_file_bytes()), editing: m._paint_editing(),
      record: this.core.record(), states: this.history.states.slice(), index: this.history.index,
    };
  }

  keep() {
    this.store.save({
      history: this.history,
      sprite: this.core.record(),
      meta: {
        dirty: this.dirty, fileName: this.fileName,
        settings: { ...this.settings }, tool: this.tool, colour: this.colour,
      },
    });
  }

  // -- after every change ---------------------------------------------------

  // Rebuilds the sixteen frames from the record and shows everything again.
  changed({ keep = true } = {}) {
    const m = this.core.m;
    if (!m._paint_build()) this.problem(`The frames could not be built: ${this.core.text()}`);
    document.body.dataset.paintBuilds = String(++this.builds);
    document.body.dataset.paintMemory = String(this.core.heap.length);
    const sheet = this.sheetPicture;
    const rgba = new Uint8ClampedArray(this.core.heap.buffer, m._paint_sheet_rgba(),
                                       sheet.width * sheet.height * 4);
    sheet.getContext('2d').putImageData(new ImageData(rgba, sheet.width, sheet.height), 0, 0);
    const lost = this.settings.lost ? m._paint_lost_cells() : 0;
    this.lostCells = lost ? this.core.int16s(lost, CELLS) : null;
    this.drawGrid();
    this.drawSheet();
    this.drawTurn();
    if (keep) {
      this.keep();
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
    if (pixels.every((v, i) => v === before[i])) {
      this.store.syncSoon();  // what other tabs did meanwhile
      return false;
    }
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

  // -- the rest of the page ---------------------------------------------------

  problem(text) {
    $('paint-problem').textContent = text;
    $('paint-problem').hidden = !text;
  }

  // What went wrong with the browser's storage, beside the grid.
  storageSays(text) {
    $('paint-storage').textContent = text;
    $('paint-storage').hidden = !text;
    if (!text) {
      document.body.dataset.paintStorage = 'ok';
      return;
    }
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
    this.turn();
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
    this.turn();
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
        return this.exportFrames(name);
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

// The methods kept in files of their own.
for (const part of [PainterViews, PainterPointers, PainterFiles]) {
  for (const name of Object.getOwnPropertyNames(part.prototype)) {
    if (name !== 'constructor') {
      Object.defineProperty(Painter.prototype, name,
                            Object.getOwnPropertyDescriptor(part.prototype, name));
    }
  }
}
