// The sprite painter: the document being painted (its history, colour and
// settings) and the parts that serve it, each an object of its own made
// with the painter: the views (paint-views.js), the pointers
// (paint-pointers.js), the tools (paint-tools.js), the files
// (paint-files.js), pictures brought in (paint-picture.js) and the storage
// (paint-store.js). The record, its
// tools' cells, its sixteen frames and where each cell lands in them are
// the module's (scfpaint.js, built from the system's and the host's C++);
// the page only asks it and shows what it says.
import createPainter from './scfpaint.js';
import { inPainter } from './mode.js';
import { History } from './paint-history.js';
import { PainterStorage } from './paint-store.js';
import { $, Core, MOVES } from './paint-core.js';
import { PainterFiles } from './paint-files.js';
import { PainterMirrors } from './paint-mirrors.js';
import { PainterPicture } from './paint-picture.js';
import { PainterPointers } from './paint-pointers.js';
import { PainterRecords } from './paint-records.js';
import { PainterSelection } from './paint-select.js';
import { PainterTools } from './paint-tools.js';
import { PainterViews } from './paint-views.js';

export class Painter {
  constructor() {
    this.core = null;         // the module, once loaded
    this.colour = 15;
    this.settings = { speed: 5, square: false, lost: false, lines: true, playing: true };
    this.dirty = false;       // changes not saved to a file
    this.history = new History();
    this.selectedBefore = null;  // the selection as the change under way found it
    this.palette = [];        // the colours as CSS
    this.paletteRgb = [];
    this.builds = 0;          // of the sixteen frames, for tests and benchmarks
    this.views = new PainterViews(this);
    this.pointers = new PainterPointers(this);
    this.tools = new PainterTools(this);
    this.files = new PainterFiles(this);
    this.records = new PainterRecords(this);
    this.picture = new PainterPicture(this);
    this.storage = new PainterStorage(this);
    this.selection = new PainterSelection(this);
    this.mirrors = new PainterMirrors(this);
    this.starting = '';       // what start() is doing, in words, for when it fails
    this.ready = this.start();
  }

  async start() {
    // The storage is read while the module loads.
    const keeping = this.storage.open();
    this.starting = 'its program (scfpaint.wasm) could not be loaded or run';
    const module = await createPainter({
      print() {},
      printErr() {},
    });
    this.core = new Core(module);
    module._paint_start();
    this.history = new History([this.core.pixels()], 0, [null], module._paint_step_limit());
    const palette = this.heap(module._paint_palette(), 48);
    for (let i = 0; i < 16; ++i) {
      this.paletteRgb.push([palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]]);
      this.palette.push(`rgb(${palette[3 * i]}, ${palette[3 * i + 1]}, ${palette[3 * i + 2]})`);
    }
    this.starting = 'its page could not be set up';
    this.views.start(module);
    this.buildPalette();
    this.tools.build();
    this.wire();
    this.starting = 'the work kept in this browser could not be read back';
    await keeping;
    await this.storage.restore();
    this.records.ensure();
    this.storage.wire();
    this.starting = 'its page could not be set up';
    this.applySettings();
    this.views.fit();
    if (location.hash.startsWith('#sprite=')) this.files.openLink(location.hash.slice(8));
    else if (this.files.served) await this.files.openServed();
    this.files.showFile();
    this.changed({ keep: false });
    this.files.showSaved();
    this.views.turn();
    document.body.dataset.paint = 'ready';
    // When the painter could first be painted with (bench/web).
    performance.mark('paint-ready');
    // Where the cells land, for the marks, before the pointer asks.
    (window.requestIdleCallback || setTimeout)(() => module._paint_find_places());
  }

  // Why start() failed, in words.
  failure() { return this.starting || 'it failed as it began'; }

  heap(at, count) { return this.core.heap.slice(at, at + count); }

  // -- after every change ---------------------------------------------------

  // The record changed: its sixteen frames are rebuilt and every view
  // drawn at the next animation frame (paint-views.js), once for all the
  // changes before it; the storage is written when the page is idle.
  changed({ keep = true } = {}) {
    this.views.changed('frames');
    this.showHistory();
    if (keep) {
      this.storage.keep();
      this.files.showSaved();
    }
  }

  // The sixteen frames from the record, for the views' next draw.
  rebuild() {
    const m = this.core.m;
    if (!m._paint_build()) this.problem(`The frames could not be built: ${this.core.text()}`);
    // On the sheet, not the body: a change of the body's attributes makes
    // the browser look at the style of the whole page again.
    $('paint-sheet').dataset.builds = String(++this.builds);
    const memory = String(this.core.heap.length);
    if (document.body.dataset.paintMemory !== memory) document.body.dataset.paintMemory = memory;
  }

  // Undo and Redo only when there is a step to take.
  showHistory() {
    $('paint-undo').disabled = !this.history.canUndo && !this.records.canUndo;
    $('paint-redo').disabled = !this.history.canRedo && !this.records.canRedo;
  }

  edited() {
    this.dirty = true;
    this.changed();
  }

  // The stroke's end: a step to undo if it changed a cell (the module
  // says, from the grid as the stroke found it).
  commitStroke() {
    if (!this.core.m._paint_stroke_changed()) {
      this.storage.idle();  // what other tabs did meanwhile, now
      return false;
    }
    this.history.push(this.core.pixels(),
                      { before: this.selectedBefore, after: this.selection.area() });
    this.dirty = true;
    this.changed();
    return true;
  }

  // A stroke or another change begins: the grid and the selection as it
  // finds them, for its step and its undo.
  beginStroke() {
    this.core.m._paint_stroke_begin();
    this.selectedBefore = this.selection.area();
  }

  // One whole change of a tool that is not a stroke (mirror, move, clear).
  act(change) {
    this.beginStroke();
    if (change()) this.commitStroke();
  }

  undo() {
    this.pointers.cancelStroke();
    if (this.records.undo() || !this.history.canUndo) return;
    const { selected } = this.history;
    this.core.setPixels(this.history.undo());
    if (selected) this.selection.restore(selected.before);
    this.edited();
  }

  redo() {
    this.pointers.cancelStroke();
    if (this.records.redo() || !this.history.canRedo) return;
    this.core.setPixels(this.history.redo());
    const { selected } = this.history;
    if (selected) this.selection.restore(selected.after);
    this.edited();
  }

  // -- the rest of the page ---------------------------------------------------

  problem(text) {
    $('paint-problem').textContent = text;
    $('paint-problem').hidden = !text;
  }

  setColour(colour) {
    this.colour = colour;
    for (const swatch of document.querySelectorAll('.paint-palette button')) {
      swatch.setAttribute('aria-checked', String(Number(swatch.dataset.colour) === colour));
    }
    $('paint-colour').textContent = `Colour ${colour}${colour === 0 ? ' (black)' : ''}`;
    $('paint-colour').style.setProperty('--swatch', this.palette[colour]);
    if (this.core) this.storage.keep();
  }

  applySettings() {
    const { settings } = this;
    $('paint-speed').value = String(settings.speed);
    $('paint-speed-shown').textContent = `${settings.speed} a second${settings.playing ? '' : ', stopped'}`;
    $('paint-square').checked = settings.square;
    $('paint-lost').checked = settings.lost;
    $('paint-lines').checked = settings.lines;
    this.setColour(this.colour);
    this.tools.set(this.tools.current);
    this.mirrors.apply();
  }

  setting(name, value) {
    this.settings[name] = value;
    this.applySettings();
    this.changed({ keep: false });
    this.storage.keep();
    if (name === 'speed' || name === 'playing') this.views.stopTurning();
    this.views.turn();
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
      swatch.style.setProperty('--swatch', this.palette[i]);
      swatch.classList.toggle('light', i === 7 || i >= 10);
      palette.append(swatch);
    }
  }

  reveal() {
    this.views.fit();
    this.pointers.placeGrid();
    this.views.turn();
  }

  help(show = $('paint-help').hidden) {
    $('paint-help').hidden = !show;
  }

  command(name) {
    const m = this.core.m;
    // The picture's dialog shows its cells until Accept or Cancel.
    if (this.picture.open && name !== 'help') return undefined;
    const files = this.files;
    if (name in MOVES && this.selection.area()) return this.selection.nudge(...MOVES[name]);
    if (name in MOVES) return this.act(() => m._paint_move(...MOVES[name]));
    for (const part of [this.selection, this.mirrors]) {
      if (part.commands.has(name)) return part.commands.get(name)();
    }
    switch (name) {
      case 'undo': return this.undo();
      case 'redo': return this.redo();
      case 'help': return this.help();
      case 'new': return files.newFile();
      case 'save': return files.save();
      case 'save-as': return files.save({ as: true });
      case 'link': return files.link();
      case 'view': return files.runViewer();
      case 'png':
      case 'gif':
        return files.exportFrames(name);
      case 'engines':
      case 'frames-zip':
        return files.exportForEngines(name === 'engines');
      default: return undefined;
    }
  }

  key(event) {
    if (!inPainter()) return;
    if (this.picture.open) {
      this.picture.key(event);
      return;
    }
    const { key } = event;
    const typing = event.target.closest && event.target.closest('input, select, textarea');
    if (key === 'Escape') {
      if (!$('paint-help').hidden) this.help(false);
      else if (!typing) this.command('select-none');
      return;
    }
    if (typing && !(event.target.type === 'checkbox' || event.target.type === 'range')) return;
    const ctrl = event.ctrlKey || event.metaKey;
    const lower = key.length === 1 ? key.toLowerCase() : key;
    const tool = this.tools.forKey(lower);
    let done = true;
    if (ctrl && lower === 'z') this.command(event.shiftKey ? 'redo' : 'undo');
    else if (ctrl && lower === 'y') this.command('redo');
    else if (ctrl && lower === 's') this.command(event.shiftKey ? 'save-as' : 'save');
    else if (ctrl && lower === 'a') this.command('select-all');
    else if (ctrl && lower === 'o') $('paint-file').click();
    else if (ctrl || event.altKey) done = false;
    else if (/^[0-9a-f]$/.test(lower)) this.setColour(parseInt(lower, 16));
    else if (tool) this.tools.set(tool.id);
    else if (this.mirrors.keys.has(lower)) this.command(this.mirrors.keys.get(lower));
    else if (lower === 'v') this.command('flip');
    else if (lower === 'm') this.command('mirror');
    else if (event.target === $('paint-turn') && (key === 'ArrowLeft' || key === 'ArrowRight')) {
      this.views.step(key === 'ArrowLeft' ? 15 : 1);
    } else if (key in MOVES) this.command(key);
    else if (key === 'Delete') this.command('clear');
    else if (lower === 'h') this.setting('lines', !this.settings.lines);
    else if (lower === 'r') this.setting('square', !this.settings.square);
    else if (lower === 'o') this.setting('lost', !this.settings.lost);
    else if (lower === 't') this.setting('playing', !this.settings.playing);
    else if (key === '+' || key === '=') this.setting('speed', Math.min(30, this.settings.speed + 1));
    else if (key === '-') this.setting('speed', Math.max(1, this.settings.speed - 1));
    else if (key === '?') this.help();
    else if (key === ']' || key === '[') this.views.zoomBy(key === ']' ? 1 : -1);
    else done = false;
    if (done) event.preventDefault();
  }

  wire() {
    this.pointers.wire();
    this.views.wire();
    this.files.wire();
    this.records.wire();
    this.selection.wire();
    this.picture.wire();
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
    document.addEventListener('keydown', (event) => this.key(event));
    window.addEventListener('resize', () => this.views.fit());
    document.addEventListener('visibilitychange', () => this.views.turn());
    this.files.showFile();
  }
}
