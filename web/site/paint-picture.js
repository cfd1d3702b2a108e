// Pictures brought into the painter: any picture the browser can show,
// opened, dropped or pasted, is decoded by the browser; its cells (fitted or
// cropped, the nearest colours, dithered, the alpha threshold) are the
// module's, scftool import's own code (tools/scftool/PictureCells.h). The
// dialog's choices show at once on the grid and the sixteen frames; Accept
// keeps the cells as one undo step, Cancel puts the grid back.
import { $, SIDE } from './paint-core.js';

// The module's numbers for the choices (paint_picture_cells).
const PLACEMENT = { fit: 0, crop: 1 };
// The picture's view, canvas pixels along its longer side.
const VIEW_SIDE = 288;

// The picture as the browser decodes it: not premultiplied, no colour
// management, so that its pixels are the file's own.
const DECODING = { premultiplyAlpha: 'none', colorSpaceConversion: 'none' };

export class PainterPicture {
  constructor(painter) {
    this.painter = painter;
    this.picture = null;  // { name, width, height, bitmap } while the dialog is open
    this.drag = null;     // the crop being dragged: where it started
    this.pending = false; // a showing asked for the next frame
  }

  get open() { return this.picture !== null; }

  wire() {
    $('paint-picture-accept').addEventListener('click', () => this.accept());
    $('paint-picture-cancel').addEventListener('click', () => this.cancel());
    for (const input of document.querySelectorAll('#paint-picture input, #paint-picture select')) {
      input.addEventListener('input', () => this.show());
    }
    const view = $('paint-picture-view');
    view.addEventListener('pointerdown', (event) => {
      if (!this.open) return;
      event.preventDefault();
      view.setPointerCapture(event.pointerId);
      this.choose('crop');
      this.drag = { id: event.pointerId };
      this.cropAt(event);
    });
    view.addEventListener('pointermove', (event) => {
      if (this.drag && this.drag.id === event.pointerId) this.cropAt(event);
    });
    const up = (event) => {
      if (this.drag && this.drag.id === event.pointerId) this.drag = null;
    };
    view.addEventListener('pointerup', up);
    view.addEventListener('pointercancel', up);
    document.addEventListener('paste', (event) => {
      if (!this.painter.core || document.body.dataset.mode !== 'paint') return;
      const item = [...(event.clipboardData ? event.clipboardData.items : [])]
        .find((each) => each.kind === 'file' && each.type.startsWith('image/'));
      if (!item) return;
      event.preventDefault();
      this.offer(item.getAsFile(), 'the pasted picture');
    });
  }

  // Opens the dialog on the file if the browser decodes it as a picture:
  // whether it did (a picture refused for its size says so instead).
  async offer(blob, name) {
    let bitmap;
    try {
      bitmap = await createImageBitmap(blob, DECODING);
    } catch {
      return false;
    }
    await this.painter.ready;
    const m = this.painter.core.m;
    const refusal = this.painter.core.text(m._paint_picture_refusal(bitmap.width, bitmap.height));
    if (refusal) {
      bitmap.close();
      this.painter.problem(`${name}: ${refusal}; nothing was brought in`);
      return true;
    }
    this.cancel();
    this.painter.pointers.cancelStroke();
    this.painter.problem('');
    const canvas = document.createElement('canvas');
    canvas.width = bitmap.width;
    canvas.height = bitmap.height;
    const g = canvas.getContext('2d', { willReadFrequently: true });
    g.drawImage(bitmap, 0, 0);
    const rgba = g.getImageData(0, 0, bitmap.width, bitmap.height, { colorSpace: 'srgb' }).data;
    const at = m._paint_picture_buffer(bitmap.width, bitmap.height);  // may grow the memory
    this.painter.core.heap.set(rgba, at);
    // The grid as the picture found it, for Accept's step and Cancel.
    this.painter.beginStroke();
    this.picture = { name, width: bitmap.width, height: bitmap.height, bitmap };
    // The view the picture's shape, so that a point on it is a pixel of it.
    const view = $('paint-picture-view');
    const longest = Math.max(bitmap.width, bitmap.height);
    view.width = Math.max(1, Math.round((VIEW_SIDE * bitmap.width) / longest));
    view.height = Math.max(1, Math.round((VIEW_SIDE * bitmap.height) / longest));
    $('paint-picture-title').textContent = `Bring in ${name}, ${bitmap.width} × ${bitmap.height}`;
    $('paint-crop-x').max = String(bitmap.width - 1);
    $('paint-crop-y').max = String(bitmap.height - 1);
    $('paint-crop-x').value = $('paint-crop-y').value = '0';
    this.choose('fit');
    $('paint-picture').hidden = false;
    document.body.dataset.paintPicture = 'open';
    this.show();
    $('paint-picture-accept').focus();
    return true;
  }

  choose(placement) {
    for (const radio of document.querySelectorAll('input[name="paint-placement"]')) {
      radio.checked = radio.value === placement;
    }
  }

  choices() {
    const placement = document.querySelector('input[name="paint-placement"]:checked').value;
    return {
      placement,
      x: Math.max(0, Math.floor(Number($('paint-crop-x').value) || 0)),
      y: Math.max(0, Math.floor(Number($('paint-crop-y').value) || 0)),
      dither: Number($('paint-dither').value),
      alpha: Number($('paint-alpha').value),
    };
  }

  // The crop's top left under the pointer on the picture's view, so that the
  // sprite's square follows it, centred.
  cropAt(event) {
    const view = $('paint-picture-view');
    const r = view.getBoundingClientRect();
    const { width, height } = this.picture;
    const x = Math.round(((event.clientX - r.left) / r.width) * width - SIDE / 2);
    const y = Math.round(((event.clientY - r.top) / r.height) * height - SIDE / 2);
    $('paint-crop-x').value = String(Math.min(width - 1, Math.max(0, x)));
    $('paint-crop-y').value = String(Math.min(height - 1, Math.max(0, y)));
    this.showSoon();
  }

  // A drag's moves come faster than frames: one showing a frame.
  showSoon() {
    if (this.pending) return;
    this.pending = true;
    requestAnimationFrame(() => {
      this.pending = false;
      this.show();
    });
  }

  // The cells for the choices, on the grid and the frames.
  show() {
    if (!this.open) return;
    const c = this.choices();
    $('paint-alpha-shown').textContent = String(c.alpha);
    const m = this.painter.core.m;
    const made = m._paint_picture_cells(this.picture.width, this.picture.height,
                                        PLACEMENT[c.placement], c.x, c.y, c.dither, c.alpha);
    $('paint-picture-problem').textContent = made ? '' : `Not taken: ${this.painter.core.text()}`;
    $('paint-picture-accept').disabled = !made;
    document.body.dataset.paintPictureShown = [c.placement, c.x, c.y, c.dither, c.alpha, made].join(' ');
    this.drawView(c);
    this.painter.changed({ keep: false });
  }

  // The picture scaled into its view, the sprite's square of a crop outlined.
  drawView(c) {
    const view = $('paint-picture-view');
    const { width, height, bitmap } = this.picture;
    const scale = view.width / width;
    const g = view.getContext('2d');
    g.clearRect(0, 0, view.width, view.height);
    g.imageSmoothingEnabled = scale < 1;
    g.drawImage(bitmap, 0, 0, view.width, view.height);
    if (c.placement !== 'crop') return;
    g.lineWidth = 2;
    const side = Math.max(4, SIDE * scale);
    for (const [colour, inset] of [['#000000', 0], ['#ffff55', 2]]) {
      g.strokeStyle = colour;
      g.strokeRect(c.x * scale + inset, c.y * scale + inset, side - 2 * inset, side - 2 * inset);
    }
  }

  accept() {
    if (!this.open || $('paint-picture-accept').disabled) return;
    this.close();
    this.painter.commitStroke();
  }

  cancel() {
    if (!this.open) return;
    this.close();
    this.painter.core.m._paint_stroke_cancel();
    this.painter.changed({ keep: false });
    this.painter.storage.idle();  // what other tabs did while it was open, now
  }

  close() {
    if (!this.open) return;
    this.picture.bitmap.close();
    this.picture = null;
    this.drag = null;
    $('paint-picture').hidden = true;
    document.body.dataset.paintPicture = 'closed';
  }

  // The painter's keys while the dialog is open: Enter accepts, Escape
  // cancels, the rest are the dialog's own.
  key(event) {
    if (event.key === 'Escape') this.cancel();
    else if (event.key === 'Enter' && !event.target.closest('select')) this.accept();
    else return false;
    event.preventDefault();
    return true;
  }
}
