// What the painter's files share: the sizes, the module's functions and
// memory as the page uses them, and the page's small helpers.
export const $ = (id) => document.getElementById(id);
export const SIDE = 30;
export const CELLS = SIDE * SIDE;
export const RECORD = 941;
export const NAME_BYTES = 41;  // the length byte and 40 characters
export const FRAME_W = 41;
export const FRAME_H = 31;
export const SHEET_SCALE = 4;  // sheet canvas pixels a frame pixel
export const TURN_SCALE = 8;
export const OUTSIDE = -1;
// Width over height of a frame pixel on the monitor, which shows the
// 640 x 350 screen at 4:3.
export const MONITOR_PIXEL = (4 / 3) / (640 / 350);

export const MOVES = {
  left: [-1, 0], right: [1, 0], up: [0, -1], down: [0, 1],
  ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, -1], ArrowDown: [0, 1],
};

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

// The module's functions and memory, as the page uses them.
export class Core {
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
