// What the painter's files share: the facts of the record and the frames
// (the module's, set by Core as it starts: none is written here), the
// module's functions and memory as the page uses them, and the page's small
// helpers.
export const $ = (id) => document.getElementById(id);
export let SIDE = 0;          // cells a side of the grid
export let CELLS = 0;
export let RECORD = 0;        // bytes of a record
export let NAME_BYTES = 0;    // where its pixels start: after the name's length and characters
export let NAME_CAPACITY = 0;
export let FRAME_W = 0;
export let FRAME_H = 0;
export let SHEET_COLUMNS = 0; // frames a row of the sheet
export let OUTSIDE = 0;       // where a cell lands when it lands nowhere
export let NO_PIXEL = 0;      // a grid cell of no pixel, as paint_grid gives it
// Width over height of a frame pixel on the monitor, which shows the
// 640 x 350 screen at 4:3.
export let MONITOR_PIXEL = 0;
// Canvas pixels a frame pixel: the sheet and the turning view hold the
// frames' own pixels, which the page scales (pixelated) to their size on
// screen, so that each change hands the compositor as few pixels as it
// can; the marks, rings round pixels, are drawn finer on a canvas of
// their own.
export const SHEET_SCALE = 1;
export const TURN_SCALE = 1;
export const MARKS_SCALE = 2;

function takeFacts(module) {
  SIDE = module._paint_side();
  CELLS = SIDE * SIDE;
  RECORD = module._paint_record_bytes();
  NAME_BYTES = module._paint_pixels_at();
  NAME_CAPACITY = module._paint_name_capacity();
  FRAME_W = module._paint_frame_width();
  FRAME_H = module._paint_frame_height();
  SHEET_COLUMNS = module._paint_sheet_columns();
  OUTSIDE = module._paint_outside();
  NO_PIXEL = module._paint_grid_no_pixel();
  MONITOR_PIXEL = module._paint_screen_rows() / module._paint_aspect_rows();
}

export const MOVES = {
  left: [-1, 0], right: [1, 0], up: [0, -1], down: [0, 1],
  ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, -1], ArrowDown: [0, 1],
};

// A grid's colours (paint_grid's, by cell) as RGBA pixels in the palette
// given, no pixel clear.
export function cellsRgba(colours, paletteRgb, rgba) {
  for (let i = 0, o = 0; i < CELLS; ++i, o += 4) {
    if (colours[i] === NO_PIXEL) {
      rgba[o + 3] = 0;
      continue;
    }
    const rgb = paletteRgb[colours[i]];
    rgba[o] = rgb[0];
    rgba[o + 1] = rgb[1];
    rgba[o + 2] = rgb[2];
    rgba[o + 3] = 255;
  }
}

export function base64url(bytes) {
  let text = '';
  for (const byte of bytes) text += String.fromCharCode(byte);
  return btoa(text).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

export function fromBase64url(text) {
  const plain = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
  return Uint8Array.from(plain, (c) => c.charCodeAt(0));
}

export function download(name, bytes, type) {
  const url = URL.createObjectURL(new Blob([bytes], { type }));
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 10000);
}

// Numbers and values packed as the module's checks read them
// (tools/paint/StoredState.h): 32-bit numbers, each value its length and
// its bytes, or the length `absent` for a value storage did not have.
export class Packer {
  constructor(absent) {
    this.absent = absent;
    this.parts = [];
  }

  number(n) { this.parts.push(new Uint32Array([n >>> 0])); }

  value(bytes) {
    if (bytes instanceof Uint8Array) {
      this.number(bytes.length);
      this.parts.push(bytes);
    } else {
      this.number(this.absent);
    }
  }

  numbers(list) {
    this.number(list.length);
    for (const n of list) this.number(n);
  }

  bytes() {
    const packed = new Uint8Array(this.parts.reduce((sum, part) => sum + part.byteLength, 0));
    let at = 0;
    for (const part of this.parts) {
      packed.set(new Uint8Array(part.buffer, part.byteOffset, part.byteLength), at);
      at += part.byteLength;
    }
    return packed;
  }
}

// The module's functions and memory, as the page uses them.
export class Core {
  constructor(module) {
    takeFacts(module);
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
  // The buffer first: making it may grow the memory, which the heap's
  // view then no longer shows.
  put(bytes) {
    const at = this.m._paint_buffer(bytes.length);
    this.heap.set(bytes, at);
  }
  take(count) {
    const at = this.m._paint_buffer_data();
    return this.heap.slice(at, at + count);
  }
  int16s(at, count) { return new Int16Array(this.heap.buffer, at, count).slice(); }
}
