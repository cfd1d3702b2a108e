// The selection: the rectangle tool that chooses it (an entry of the tool
// table), dragging it, cut, copy, paste and delete, within a record, across
// records and tabs (the piece kept in localStorage too) and through the
// system's clipboard (a PNG picture and text art). The rectangle, the
// cells' rules, the text art and the pictures' colours are the module's
// (tools/paint/SelectionExports.cpp); the page draws the frame round it
// and speaks to the clipboard.
import { inPainter } from './mode.js';
import { base64url, fromBase64url } from './paint-core.js';

// The piece another tab copied: its bytes as paint_clip_bytes gives them,
// and its text art, by which a paste knows the clipboard still holds it.
const CLIP_KEY = 'scfview-painter-clip';

// The selection tool's strokes: a press inside the selection drags it, one
// elsewhere chooses a new rectangle from there to the pointer.
export const SELECT_TOOL = {
  id: 'select', key: 's', label: 'Select', title: 'Select a rectangle; drag it to move it',
  help: 'select (drag inside to move)', selects: true,
  begin(s, a, b) {
    s.dragging = Boolean(s.m._paint_selection_has(a, b));
    if (s.dragging) s.m._paint_drag_begin();
    else s.m._paint_select(a, b, a, b);
    return true;
  },
  move(s, a, b) {
    if (s.dragging) s.m._paint_drag_to(a - s.start[0], b - s.start[1]);
    else s.m._paint_select(...s.start, a, b);
    return true;
  },
};

export class PainterSelection {
  constructor(painter) {
    this.painter = painter;
    // The page's commands this part does, by name (buttons' data-act).
    this.commands = new Map([
      ['cut', () => this.cut()],
      ['copy', () => this.copy()],
      ['paste', () => this.pasteFromClipboard()],
      ['clear', () => this.painter.act(() => this.m._paint_delete())],
      ['select-all', () => this.choose(() => this.m._paint_select_all())],
      ['select-none', () => this.choose(() => this.m._paint_select_none())],
    ]);
  }

  get m() { return this.painter.core.m; }

  // Ctrl+X, C and V reach the page as the browser's own cut, copy and
  // paste, which need no permission; not while a field has the focus.
  wire() {
    const mine = (event) => inPainter() &&
      !(event.target.closest && event.target.closest('input, select, textarea'));
    document.addEventListener('copy', (event) => {
      if (mine(event) && this.copy(event.clipboardData)) event.preventDefault();
    });
    document.addEventListener('cut', (event) => {
      if (mine(event) && this.cut(event.clipboardData)) event.preventDefault();
    });
    // Before the picture importer's own (paint-picture.js): a paste this
    // part takes goes no further.
    document.addEventListener('paste', (event) => {
      if (!mine(event)) return;
      const data = event.clipboardData;
      const picture = [...data.files].find((file) => file.type.startsWith('image/'));
      const found = { text: data.getData('text/plain'), picture, held: data.types.length > 0 };
      if (!this.takes(found)) return;
      event.preventDefault();
      event.stopImmediatePropagation();
      this.paste(found);
    });
  }

  // -- what the selection is -------------------------------------------------

  area() {
    const [a, b, width, height] = new Int32Array(this.painter.core.heap.buffer,
                                                 this.m._paint_selection(), 4);
    return width ? { a, b, width, height } : null;
  }

  // The selection as area() gave it (null: none), as Undo brings it back.
  restore(area) {
    if (area) this.m._paint_select(area.a, area.b, area.a + area.width - 1, area.b + area.height - 1);
    else this.m._paint_select_none();
  }

  choose(change) {
    change();
    this.painter.views.changed('grid');
  }

  // Which commands have something to act on, and the rectangle on the page
  // for tests ("a b width height", or empty).
  show() {
    const area = this.area();
    for (const name of ['cut', 'copy']) {
      const button = document.querySelector(`#painter [data-act="${name}"]`);
      if (button) button.disabled = !area;
    }
    const shown = area ? `${area.a} ${area.b} ${area.width} ${area.height}` : '';
    // Set only when it changes: a change of the body's attributes makes the
    // browser look at the whole page's style again.
    if (document.body.dataset.paintSelection !== shown) document.body.dataset.paintSelection = shown;
  }

  // A dashed frame round the selection, dark and light so that it shows on
  // any colour; the cell size s in canvas pixels.
  draw(g, s) {
    this.show();
    const area = this.area();
    if (!area) return;
    const width = Math.max(1, Math.floor(s / 8));
    g.save();
    g.lineWidth = width;
    const box = [area.a * s + width / 2, area.b * s + width / 2,
                 area.width * s - width, area.height * s - width];
    for (const [colour, offset] of [['#000000', 0], ['#ffffff', s / 2]]) {
      g.strokeStyle = colour;
      g.setLineDash([s / 2, s / 2]);
      g.lineDashOffset = offset;
      g.strokeRect(...box);
    }
    g.restore();
  }

  // The selection's cells one cell over (an arrow key), as a drag of one.
  nudge(da, db) {
    this.painter.act(() => {
      this.m._paint_drag_begin();
      return this.m._paint_drag_to(da, db);
    });
    this.painter.views.changed('grid');
  }

  // -- cut, copy, paste ------------------------------------------------------

  // The selection's cells as the piece, kept for other tabs and written to
  // the clipboard: into the copy event's data when there is one (text art),
  // and as a PNG picture with the text art through the asynchronous
  // clipboard where the browser lets the page write it.
  copy(data = null) {
    if (!this.m._paint_copy()) return false;
    const core = this.painter.core;
    const text = core.text(this.m._paint_clip_text());
    const bytes = core.take(this.m._paint_clip_bytes());
    try {
      localStorage.setItem(CLIP_KEY, JSON.stringify({ bytes: base64url(bytes), text }));
    } catch {
      // Full or refused: this tab's clipboard and the system's still hold it.
    }
    if (data) data.setData('text/plain', text);
    this.writeClipboard(text).then((written) => {
      document.body.dataset.paintClipboard = written ? 'written' : 'text only';
    });
    return true;
  }

  async writeClipboard(text) {
    if (!navigator.clipboard || !window.ClipboardItem) return false;
    try {
      const picture = await this.clipPicture();
      await navigator.clipboard.write([new ClipboardItem({
        'image/png': picture, 'text/plain': new Blob([text], { type: 'text/plain' }),
      })]);
      return true;
    } catch {
      return false;
    }
  }

  // The piece as a PNG picture, a pixel a cell, clear where no pixel is.
  clipPicture() {
    const core = this.painter.core;
    const width = this.m._paint_clip_width(), height = this.m._paint_clip_height();
    const rgba = new Uint8ClampedArray(core.take(this.m._paint_clip_rgba()));
    const canvas = document.createElement('canvas');
    canvas.width = width;
    canvas.height = height;
    canvas.getContext('2d').putImageData(new ImageData(rgba, width, height), 0, 0);
    return new Promise((done, fail) => canvas.toBlob(
      (blob) => (blob ? done(blob) : fail(new Error('no picture'))), 'image/png'));
  }

  cut(data = null) {
    if (!this.copy(data)) return false;
    this.painter.act(() => this.m._paint_delete());
    return true;
  }

  // The Paste button: the clipboard read when the browser allows it (it may
  // ask the user), else what this or another tab copied.
  async pasteFromClipboard() {
    const found = {};
    try {
      for (const item of await navigator.clipboard.read()) {
        found.held = true;
        const image = item.types.find((type) => type.startsWith('image/'));
        if (image) found.picture = await item.getType(image);
        if (item.types.includes('text/plain')) {
          found.text = await (await item.getType('text/plain')).text();
        }
      }
    } catch {
      // Not allowed or not offered: the piece kept in this browser.
    }
    if (this.takes(found)) await this.paste(found);
    else await this.painter.picture.offer(found.picture, 'the pasted picture');
  }

  // Whether a paste is this part's: all but another program's picture
  // (without text art beside it), which is brought in as Open brings one.
  takes({ text = '', picture = null }) {
    const kept = this.kept();
    if (!picture || (kept && text === kept.text)) return true;
    if (!text) return false;
    this.painter.core.put(new TextEncoder().encode(text));
    return Boolean(this.m._paint_clip_from_text());
  }

  // What the clipboard holds, as the piece: the one copied in this browser
  // when the clipboard still shows its text art (it keeps every value
  // exactly), else text art; with the clipboard empty or not to be read
  // (held false), the one copied in this browser.
  async paste({ text = '', held = false }) {
    const painter = this.painter;
    const kept = this.kept();
    let taken = false;
    if (kept && (text === kept.text || !held)) taken = this.takeBytes(kept.bytes);
    else if (text) taken = this.takeText(text);
    else if (!held && this.m._paint_clip_width()) taken = true;
    else if (held) painter.problem('Nothing pasted: the clipboard holds no picture or text art.');
    if (!taken) return;
    painter.problem('');
    painter.act(() => this.m._paint_paste());
    // A paste over cells just like it changes nothing, but is selected.
    this.choose(() => {});
  }

  kept() {
    try {
      const kept = JSON.parse(localStorage.getItem(CLIP_KEY));
      return kept && typeof kept.bytes === 'string' && typeof kept.text === 'string' ? kept : null;
    } catch {
      return null;
    }
  }

  takeBytes(encoded) {
    try {
      this.painter.core.put(fromBase64url(encoded));
    } catch {
      return false;
    }
    return Boolean(this.m._paint_clip_from_bytes());
  }

  takeText(text) {
    this.painter.core.put(new TextEncoder().encode(text));
    if (this.m._paint_clip_from_text()) return true;
    this.painter.problem(`Nothing pasted: the clipboard's text is not text art (${this.painter.core.text(this.m._paint_clip_problem())}).`);
    return false;
  }
}
