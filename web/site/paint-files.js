// Sprite files: open (chooser, drop, the viewer's Paint, links), save, the
// record's name and what the viewer's loader makes of the file. Methods of
// the Painter (painter.js).
import { $, base64url, download, fromBase64url, RECORD } from './paint-core.js';

export class PainterFiles {
  // -- files --------------------------------------------------------------------

  mayReplace(what) {
    return !this.dirty || window.confirm(`Your sprite has changes not saved to a file. Replace it with ${what}?`);
  }

  async openFile(file) {
    await this.ready;
    const m = this.core.m;
    // Refused before it is read, in the module's words.
    if (file.size > m._paint_max_file_bytes()) {
      this.core.put(new TextEncoder().encode(file.name));
      m._paint_refuse_size(file.size);
      this.problem(this.core.text());
      return;
    }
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
    try {
      return this.openChecked(name, bytes);
    } catch (error) {
      this.problem(`Could not open ${name}: ${error.message || error}`);
      return false;
    }
  }

  openChecked(name, bytes) {
    const nameBytes = new TextEncoder().encode(name);
    const m = this.core.m;
    // The viewer's Paint on what the painter's View showed: back to the
    // same work, its history and all.
    const painted = this.core.take(m._paint_save());
    if (painted.length === bytes.length && painted.every((v, i) => v === bytes[i])) return true;
    // The bytes are checked before anything is asked or replaced.
    const joined = new Uint8Array(nameBytes.length + bytes.length);
    joined.set(nameBytes);
    joined.set(bytes, nameBytes.length);
    this.core.put(joined);
    if (!m._paint_check_file(nameBytes.length)) {
      this.problem(this.core.text());
      return false;
    }
    if (!this.mayReplace(name)) return false;
    this.core.put(joined);
    m._paint_open(nameBytes.length);
    this.loaded(name);
    return true;
  }

  loaded(name) {
    this.fileName = name;
    this.dirty = false;
    this.history.reset(this.core.pixels());
    this.problem('');
    this.showFile();
    this.changed();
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

  // The sheet and the GIF as scftool frames makes them.
  exportFrames(kind) {
    const m = this.core.m;
    const bytes = this.core.take(kind === 'gif' ? m._paint_gif() : m._paint_sheet_png());
    const base = this.fileName.replace(/\.[^.]*$/, '') || 'sprite';
    download(kind === 'gif' ? `${base}.gif` : `${base}-frames.png`, bytes,
             kind === 'gif' ? 'image/gif' : 'image/png');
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
    this.changed();
  }

  showSaved(justSaved = false) {
    $('paint-saved').textContent = this.dirty ? 'Not saved to a file' : justSaved ? 'Saved' : '';
    document.body.dataset.paintDirty = String(this.dirty);
  }
}
