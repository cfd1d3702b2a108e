// The painter's canvases: the grid, the frame sheet with the marks of the
// cell under the pointer, the turning view; and which cell or frame pixel
// the pointer is on.
//
// Nothing here draws when it is told of a change: changed(part) notes what
// is out of date and asks for one animation frame, which rebuilds and draws
// whatever piled up since the last, once, however many pointer samples or
// changes came in between. With nothing changed no frame is asked for, and
// the turning view steps on a timer of its own, one callback a step.
import { inPainter } from './mode.js';
import {
  $, CELLS, cellsRgba, FRAME_H, FRAME_W, MARKS_SCALE, MONITOR_PIXEL, OUTSIDE, SHEET_COLUMNS,
  SHEET_SCALE, SIDE,
  TURN_SCALE,
} from './paint-core.js';

// While a stroke goes on, what the eye cannot follow at every sample (the
// readouts' texts, the turning view, the painted record's picture in the
// list) is brought up to date at most this often (ms), and as it ends:
// each would cost the frame that shows the stroke's move a layout and a
// paint of the page, or a canvas more to hand the compositor.
const LAG_EVERY = 100;

// The most the grid zooms in: cells this many times as large as with the
// whole grid in view.
const ZOOM_MOST = 8;

// Sets a canvas's size only when it changes: each setting clears it and
// makes its pixels anew.
function sized(canvas, width, height) {
  if (canvas.width !== width) canvas.width = width;
  if (canvas.height !== height) canvas.height = height;
}

// Sets an element's text only when it changes: each setting makes the
// page lay it out again.
function setText(id, text) {
  const element = $(id);
  if (element.textContent !== text) element.textContent = text;
}


export class PainterViews {
  constructor(painter) {
    this.painter = painter;
    this.cell = 0;              // screen pixels a cell of the grid, zoomed
    this.fitCell = 0;           // the same, the whole grid in view
    this.zoom = 1;              // cells fitCell * zoom screen pixels wide
    this.pan = [0, 0];          // where the zoomed grid's corner is on the canvas, screen pixels
    this.checker = null;        // the grid's backdrop, made for each size
    this.checkerCell = 0;       // the size it was made for
    this.cellsPicture = null;   // the cells at one pixel each
    this.cellsImage = null;
    this.sheetPicture = null;   // the sixteen frames at one pixel each
    this.lostCells = null;      // by cell, the frames that lose it (when shown)
    this.hoverCell = -1;        // the cell under the pointer, marked in the frames
    this.hoverCells = [];       // the cells a frame pixel came from, marked on the grid
    this.hoverShows = false;    // whether the first of them shows there
    this.ringTile = null;       // the marks' ring, made once
    this.frame = 0;             // the turning view's frame
    this.turning = 0;           // the turning view's timer, while it steps
    this.stale = new Set();     // what the next animation frame draws: 'frames', 'grid', 'marks', 'turn'
    this.asked = 0;             // that frame's request, while one is asked for
    // The readouts' texts, set in an animation frame: set from the
    // pointer's handler, the page would be laid out again at the next
    // move's first look at where the grid is, outside the frame's own
    // layout.
    this.readouts = new Map();
    this.behind = new Set();    // the slow parts out of date: 'turn', 'record'
    this.caughtUp = -Infinity;  // when they were last brought up to date
    this.catchUp = 0;           // the timer that does it, while a stroke holds them back
  }

  // A readout's text for the next animation frame.
  say(id, text) {
    this.readouts.set(id, text);
    this.changed('readouts');
  }

  // -- the drawing loop -----------------------------------------------------------

  // Notes that a part is out of date ('frames': the record changed, so the
  // sixteen frames are rebuilt and every view drawn; 'grid', 'marks' or
  // 'turn': that view alone) and asks for the next animation frame.
  changed(part) {
    this.stale.add(part);
    if (!this.asked) this.asked = requestAnimationFrame(() => this.draw());
  }

  // Draws now what is out of date, for what needs the frames before the
  // next animation frame (a file of them, a test).
  flush() {
    if (this.asked) {
      cancelAnimationFrame(this.asked);
      this.draw();
    }
    this.slowParts(true);
  }

  draw() {
    this.asked = 0;
    const stale = this.stale;
    this.stale = new Set();
    // Where a cell lands does not change with the record: the marks are
    // drawn only when the cell under the pointer does.
    if (stale.has('marks')) this.drawMarks();
    if (stale.has('frames')) {
      this.painter.rebuild();
      this.show(stale.has('grid'));
      this.behind.add('turn').add('record');
    } else if (stale.has('grid')) {
      this.drawGrid(true);
    }
    if (stale.has('turn')) this.behind.add('turn');
    this.slowParts();
  }

  // The readouts, the turning view and the record's picture, now unless a
  // stroke goes on and they were brought up to date less than LAG_EVERY
  // ago (then a timer does it); all of them now when told to (now).
  slowParts(now = false) {
    if (!this.behind.size && !this.readouts.size) return;
    const wait = now || !this.painter.pointers.stroke ? 0
      : this.caughtUp + LAG_EVERY - performance.now();
    if (wait > 0) {
      this.catchUp ||= setTimeout(() => {
        this.catchUp = 0;
        this.changed('late');
      }, wait);
      return;
    }
    clearTimeout(this.catchUp);
    this.catchUp = 0;
    this.caughtUp = performance.now();
    for (const [id, text] of this.readouts) setText(id, text);
    this.readouts.clear();
    if (this.behind.has('turn')) this.drawTurn();
    if (this.behind.has('record')) this.painter.records.showPainted();
    this.behind.clear();
  }

  // The sheet's canvas, as large as the module's frames.
  start(module) {
    this.sheetPicture = document.createElement('canvas');
    this.sheetPicture.width = module._paint_sheet_width();
    this.sheetPicture.height = module._paint_sheet_height();
  }

  // The frames' sheet from the module's last build, and the grid and the
  // sheet again (the slow parts are the caller's).
  show(wholeGrid = true) {
    const core = this.painter.core;
    const sheet = this.sheetPicture;
    const rgba = new Uint8ClampedArray(core.heap.buffer, core.m._paint_sheet_rgba(),
                                       sheet.width * sheet.height * 4);
    sheet.getContext('2d').putImageData(new ImageData(rgba, sheet.width, sheet.height), 0, 0);
    const lost = this.painter.settings.lost ? core.m._paint_lost_cells() : 0;
    this.lostCells = lost ? core.int16s(lost, CELLS) : null;
    this.drawGrid(wholeGrid);
    this.drawSheet();
  }

  wire() {
    for (const canvas of [$('paint-sheet'), $('paint-turn')]) {
      canvas.addEventListener('pointermove', (event) => this.showPixel(event, canvas));
      canvas.addEventListener('pointerleave', () => {
        this.hoverCells = [];
        this.say('paint-where', '');
        this.changed('grid');
      });
    }
    $('paint-turn').addEventListener('click', () => $('paint-turn').focus());
    $('paint-grid').addEventListener('wheel', (event) => {
      event.preventDefault();
      this.zoomBy(event.deltaY < 0 ? 1 : -1, [event.clientX, event.clientY]);
      this.showCell(...this.cellAt(event));
    }, { passive: false });
  }

  // The turning view one frame on (step 1) or back (step 15), stopped.
  step(by) {
    this.painter.settings.playing = false;
    this.frame = (this.frame + by) % 16;
    this.painter.applySettings();
    this.changed('turn');
  }

  // -- drawing ----------------------------------------------------------------

  // The grid as large as its room allows in whole screen pixels a cell,
  // placed on a whole screen pixel, so that every cell's edges are sharp:
  // on a desktop (the grid beside the rest) as tall as the window leaves
  // it, on a phone as wide as the screen.
  fit() {
    const box = $('paint-grid').parentElement;
    const canvas = $('paint-grid');
    const ratio = window.devicePixelRatio || 1;
    const beside = matchMedia('(min-width: 900px)').matches;
    canvas.style.marginLeft = canvas.style.marginTop = '0px';
    const place = box.getBoundingClientRect();
    const room = beside
      ? Math.min($('painter').clientWidth * 0.55, window.innerHeight - (place.top + scrollY) - 8)
      : Math.min(box.clientWidth, Math.max(window.innerHeight * 0.8, 150));
    this.fitCell = Math.max(2, Math.floor((room * ratio) / SIDE));  // whole screen pixels
    this.cell = this.fitCell * this.zoom;
    canvas.width = canvas.height = this.fitCell * SIDE;
    canvas.style.width = canvas.style.height = `${(this.fitCell * SIDE) / ratio}px`;
    this.pan = this.pan.map((v) => this.panned(v));
    box.style.height = canvas.style.height;
    if (beside) box.style.width = canvas.style.width;
    else box.style.removeProperty('width');
    // The rest of a screen pixel the box begins at, made up.
    const at = box.getBoundingClientRect();
    const rest = (v) => (Math.ceil(v * ratio - 0.001) - v * ratio) / ratio;
    canvas.style.marginLeft = `${rest(at.left)}px`;
    canvas.style.marginTop = `${rest(at.top)}px`;
    this.changed('grid');
  }

  // A corner's place kept within the canvas: the grid always fills it.
  panned(v) {
    return Math.min(0, Math.max(this.fitCell * SIDE - this.cell * SIDE, v));
  }

  // The grid zoomed in (step 1) or out (-1), in whole screen pixels a
  // cell, about the point (clientX, clientY) if given, else its middle:
  // the cell under it stays under it.
  zoomBy(step, point = null) {
    const zoom = Math.min(ZOOM_MOST, Math.max(1, this.zoom + step));
    if (zoom === this.zoom) return;
    const canvas = $('paint-grid');
    const r = canvas.getBoundingClientRect();
    const at = point ? [((point[0] - r.left) / r.width) * canvas.width,
                        ((point[1] - r.top) / r.height) * canvas.height]
                     : [canvas.width / 2, canvas.height / 2];
    const grown = zoom / this.zoom;
    this.zoom = zoom;
    this.cell = this.fitCell * zoom;
    this.pan = this.pan.map((v, i) => this.panned(Math.round(at[i] - (at[i] - v) * grown)));
    canvas.dataset.zoom = String(zoom);
    this.changed('grid');
  }

  // The cells as one picture of 30 x 30 (no pixel left clear), scaled to
  // whole screen pixels a cell over a checker (no pixel, so that black shows
  // as black), the grid lines over them; both made once for each size.
  //
  // Unless told to draw all of it (whole), only the cells whose colours
  // changed since the last draw are drawn again, with everything over
  // them, when nothing else on the grid changed: a stroke's move hands the
  // compositor a few cells, not the whole grid.
  drawGrid(whole = true) {
    const canvas = $('paint-grid');
    const g = canvas.getContext('2d');
    const s = this.cell;
    const size = s * SIDE;
    if (!this.checker || this.checkerCell !== s) this.makeBackdrop(g, s);
    const colours = this.painter.heap(this.painter.core.m._paint_grid(), CELLS);
    const { settings } = this.painter;
    const look = JSON.stringify([s, this.pan, settings.lines, settings.symmetry, this.hoverShows,
                                 this.hoverCells, this.painter.selection.area(),
                                 Boolean(this.lostCells)]);
    const changed = whole || this.lostCells || look !== this.drawnLook ? null
      : this.changedCells(colours);
    this.drawnLook = look;
    this.drawnColours = colours;
    if (changed && !changed.length) return;
    g.save();
    if (changed) {
      // The changed cells' box and a cell round it, for what is drawn over
      // their edges.
      const [a0, b0, a1, b1] = changed;
      g.beginPath();
      g.rect(this.pan[0] + (a0 - 1) * s, this.pan[1] + (b0 - 1) * s, (a1 - a0 + 3) * s,
             (b1 - b0 + 3) * s);
      g.clip();
    }
    cellsRgba(colours, this.painter.paletteRgb, this.cellsImage.data);
    this.cellsPicture.getContext('2d').putImageData(this.cellsImage, 0, 0);
    // The grid's corner where the zoom left it; all of it drawn, what is
    // outside the canvas clipped.
    g.setTransform(1, 0, 0, 1, this.pan[0], this.pan[1]);
    g.imageSmoothingEnabled = false;
    g.fillStyle = this.checker;
    g.fillRect(0, 0, size, size);
    g.drawImage(this.cellsPicture, 0, 0, size, size);
    if (this.painter.settings.lines && s >= 4) {
      g.fillStyle = 'rgba(0, 0, 0, 0.45)';
      for (let i = 1; i < SIDE; ++i) {
        g.fillRect(i * s, 0, 1, size);
        g.fillRect(0, i * s, size, 1);
      }
    }
    if (this.lostCells) {
      // A cross the bolder the more frames lose the cell.
      g.strokeStyle = '#ff2020';
      g.lineWidth = Math.max(1, s / 8);
      for (let i = 0; i < CELLS; ++i) {
        if (!this.lostCells[i]) continue;
        let frames = 0;
        for (let k = 0; k < 16; ++k) if (this.lostCells[i] & (1 << k)) ++frames;
        g.globalAlpha = 0.2 + 0.8 * (frames / 16);
        const x = Math.floor(i / SIDE) * s, y = (i % SIDE) * s;
        g.beginPath();
        g.moveTo(x + 1, y + 1);
        g.lineTo(x + s - 1, y + s - 1);
        g.moveTo(x + s - 1, y + 1);
        g.lineTo(x + 1, y + s - 1);
        g.stroke();
      }
      g.globalAlpha = 1;
    }
    this.painter.mirrors.draw(g, s);
    this.painter.selection.draw(g, s);
    g.lineWidth = Math.max(2, s / 6);
    this.hoverCells.forEach((cell, n) => {
      g.strokeStyle = n === 0 && this.hoverShows ? '#ffffff' : '#ffff55';
      const x = Math.floor(cell / SIDE) * s, y = (cell % SIDE) * s;
      g.strokeRect(x + g.lineWidth / 2, y + g.lineWidth / 2, s - g.lineWidth, s - g.lineWidth);
    });
    g.restore();
    canvas.dataset.hoverCells = this.hoverCells.join(' ');
  }

  // The box [a0, b0, a1, b1] of the cells whose colours differ from the
  // last draw's, or [] when none does.
  changedCells(colours) {
    const drawn = this.drawnColours;
    if (!drawn) return null;
    let a0 = SIDE, b0 = SIDE, a1 = -1, b1 = -1;
    for (let i = 0; i < CELLS; ++i) {
      if (colours[i] === drawn[i]) continue;
      const a = i % SIDE, b = Math.floor(i / SIDE);  // the grid's colours go row by row
      a0 = Math.min(a0, a);
      a1 = Math.max(a1, a);
      b0 = Math.min(b0, b);
      b1 = Math.max(b1, b);
    }
    return a1 < 0 ? [] : [a0, b0, a1, b1];
  }

  // The checker of "no pixel" as a pattern of one cell, made for each size.
  makeBackdrop(g, s) {
    const half = Math.max(1, Math.floor(s / 2));
    const tile = document.createElement('canvas');
    tile.width = tile.height = s;
    const c = tile.getContext('2d');
    c.fillStyle = '#9a9a9a';
    c.fillRect(0, 0, s, s);
    c.fillStyle = '#6a6a6a';
    c.fillRect(0, 0, half, half);
    c.fillRect(half, half, s - half, s - half);
    this.checker = g.createPattern(tile, 'repeat');
    this.checkerCell = s;
    this.cellsPicture ??= document.createElement('canvas');
    this.cellsPicture.width = this.cellsPicture.height = SIDE;
    this.cellsImage ??= new ImageData(SIDE, SIDE);
  }

  // The sheet as the frames are; the marks of the cell under the pointer
  // on a canvas of their own above it.
  drawSheet() {
    const canvas = $('paint-sheet');
    const g = canvas.getContext('2d');
    sized(canvas, this.sheetPicture.width * SHEET_SCALE, this.sheetPicture.height * SHEET_SCALE);
    g.imageSmoothingEnabled = false;
    g.drawImage(this.sheetPicture, 0, 0, canvas.width, canvas.height);
    this.shape(canvas, this.sheetPicture.width, this.sheetPicture.height);
  }

  drawMarks() {
    const canvas = $('paint-marks');
    const g = canvas.getContext('2d');
    sized(canvas, this.sheetPicture.width * MARKS_SCALE, this.sheetPicture.height * MARKS_SCALE);
    g.clearRect(0, 0, canvas.width, canvas.height);
    const marked = [];
    if (this.hoverCell >= 0) {
      const places = this.painter.core.int16s(this.painter.core.m._paint_cell_places(this.hoverCell), 16);
      const ring = this.ring();
      const half = Math.floor(MARKS_SCALE / 2);
      places.forEach((p, k) => {
        if (p === OUTSIDE) return;
        const x = ((k % SHEET_COLUMNS) * FRAME_W + (p % FRAME_W)) * MARKS_SCALE;
        const y = (Math.floor(k / SHEET_COLUMNS) * FRAME_H + Math.floor(p / FRAME_W)) * MARKS_SCALE;
        g.drawImage(ring.tile, x + half - ring.edge, y + half - ring.edge);
        marked.push(`${k + 1}:${p % FRAME_W},${Math.floor(p / FRAME_W)}`);
      });
    }
    canvas.dataset.marked = marked.join(' ');
  }

  // A ring round a pixel, light on dark to be seen on any colour, drawn
  // once: the marks are sixteen copies of it, not sixteen strokes of arcs.
  ring() {
    if (this.ringTile) return this.ringTile;
    const radius = 2.5 * MARKS_SCALE;
    const edge = Math.ceil(radius) + 3;  // the tile's half side, the black line's half width in it
    const centre = edge + (MARKS_SCALE / 2) % 1;
    const tile = document.createElement('canvas');
    tile.width = tile.height = 2 * edge;
    const g = tile.getContext('2d');
    for (const [colour, width] of [['#000000', 4], ['#ff55ff', 2]]) {
      g.strokeStyle = colour;
      g.lineWidth = width;
      g.beginPath();
      g.arc(centre, centre, radius, 0, 2 * Math.PI);
      g.stroke();
    }
    this.ringTile = { tile, edge };
    return this.ringTile;
  }

  drawTurn() {
    const canvas = $('paint-turn');
    const g = canvas.getContext('2d');
    sized(canvas, FRAME_W * TURN_SCALE, FRAME_H * TURN_SCALE);
    g.imageSmoothingEnabled = false;
    const k = this.frame;
    g.drawImage(this.sheetPicture, (k % SHEET_COLUMNS) * FRAME_W, Math.floor(k / SHEET_COLUMNS) * FRAME_H, FRAME_W,
                FRAME_H, 0, 0, canvas.width, canvas.height);
    canvas.dataset.frame = String(k + 1);
    this.shape(canvas, FRAME_W, FRAME_H);
  }

  // The monitor's 4:3, or square pixels.
  shape(canvas, width, height) {
    const pixel = this.painter.settings.square ? 1 : MONITOR_PIXEL;
    canvas.style.aspectRatio = String((width * pixel) / height);
  }

  // The turning view steps at its own speed, frames a second, while it
  // plays and the painter shows in a tab that is seen: a timer a step, and
  // no callback at all while it is stopped or hidden. Whoever starts it
  // again (a setting, the painter shown, the tab seen) calls turn().
  turn() {
    if (this.turning || !this.painter.settings.playing || !inPainter() || document.hidden) return;
    const step = () => {
      this.turning = 0;
      if (!this.painter.settings.playing || !inPainter() || document.hidden) return;
      this.frame = (this.frame + 1) % 16;
      this.changed('turn');
      this.turning = setTimeout(step, 1000 / this.painter.settings.speed);
    };
    this.turning = setTimeout(step, 1000 / this.painter.settings.speed);
  }

  // Stops the turning view's timer (a new speed starts it again at once).
  stopTurning() {
    clearTimeout(this.turning);
    this.turning = 0;
  }

  // -- where cells go -----------------------------------------------------------

  cellAt(event) {
    const canvas = $('paint-grid');
    const r = canvas.getBoundingClientRect();
    const x = ((event.clientX - r.left) / r.width) * canvas.width - this.pan[0];
    const y = ((event.clientY - r.top) / r.height) * canvas.height - this.pan[1];
    return [Math.floor(x / this.cell), Math.floor(y / this.cell)];
  }

  showCell(a, b) {
    const inside = a >= 0 && a < SIDE && b >= 0 && b < SIDE;
    const cell = inside ? a * SIDE + b : -1;
    let text = '';
    if (inside) {
      const value = this.painter.core.m._paint_value_at(a, b);
      const lost = this.lostCells && this.lostCells[cell];
      text = `Cell (${a}, ${b}): ${value === 0 ? 'no pixel' : `value ${value}`}`;
      if (lost) text += `; lost in ${this.framesOf(lost)}`;
    }
    this.say('paint-cell', text);
    if (cell !== this.hoverCell) {
      this.hoverCell = cell;
      this.changed('marks');
    }
  }

  framesOf(mask) {
    const frames = [];
    for (let k = 0; k < 16; ++k) if (mask & (1 << k)) frames.push(k + 1);
    return `frame${frames.length > 1 ? 's' : ''} ${frames.join(', ')}`;
  }

  // The frame pixel under the pointer on the sheet or the turning view.
  showPixel(event, canvas) {
    const r = canvas.getBoundingClientRect();
    const onSheet = canvas.id === 'paint-sheet';
    const width = onSheet ? SHEET_COLUMNS * FRAME_W : FRAME_W;
    const height = onSheet ? (16 / SHEET_COLUMNS) * FRAME_H : FRAME_H;
    const x = Math.floor(((event.clientX - r.left) / r.width) * width);
    const y = Math.floor(((event.clientY - r.top) / r.height) * height);
    let cells = [];
    let where = '';
    const before = `${this.hoverShows} ${this.hoverCells.join(' ')}`;
    if (x >= 0 && x < width && y >= 0 && y < height) {
      const k = onSheet ? Math.floor(y / FRAME_H) * SHEET_COLUMNS + Math.floor(x / FRAME_W) : this.frame;
      const px = x % FRAME_W, py = y % FRAME_H;
      const m = this.painter.core.m;
      const count = m._paint_pixel_cells(k, py * FRAME_W + px);
      cells = Array.from(this.painter.core.int16s(m._paint_list(), count));
      const shows = count > 0 && this.painter.core.m._paint_value_at(Math.floor(cells[0] / SIDE),
                                                             cells[0] % SIDE) !== 0;
      this.hoverShows = shows;
      const named = cells.map((c) => `(${Math.floor(c / SIDE)}, ${c % SIDE})`);
      where = `Frame ${k + 1}, pixel (${px}, ${py}): ` +
              (count === 0 ? 'no cell lands here'
                           : `from cell${count > 1 ? 's' : ''} ${named.join(', ')}` +
                             (shows ? `; ${named[0]} shows` : ''));
    }
    this.say('paint-where', where);
    this.hoverCells = cells;
    if (`${this.hoverShows} ${cells.join(' ')}` !== before) this.changed('grid');
  }
}
