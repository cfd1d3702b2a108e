// Sprite files: open (chooser, drop, the viewer's Paint, links), save, the
// record's name and what the viewer's loader makes of the file.
import { inPainter, setMode } from './mode.js';
import { $, base64url, download, fromBase64url, RECORD } from './paint-core.js';

export class PainterFiles {
  constructor(painter) {
    this.painter = painter;
    this.fileName = 'sprite.SCF';  // what Save calls the file
  }

  wire() {
    $('paint-record').addEventListener('change', (event) => this.pickRecord(Number(event.target.value)));
    $('paint-name').addEventListener('input', (event) => this.setName(event.target.value));
    $('paint-name').addEventListener('blur', () => this.showFile());
    $('paint-file').addEventListener('change', (event) => {
      const [file] = event.target.files;
      event.target.value = '';
      if (file) this.openFile(file);
    });
    window.addEventListener('hashchange', () => {
      if (location.hash.startsWith('#sprite=')) this.openLink(location.hash.slice(8));
    });
    window.addEventListener('beforeunload', (event) => {
      if (!this.painter.dirty) return;
      event.preventDefault();
      event.returnValue = '';
    });
    // A file dropped while the painter shows is the painter's, not the viewer's.
    const painting = (event) => inPainter() && event.dataTransfer &&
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
  }

  // -- files --------------------------------------------------------------------

  mayReplace(what) {
    return !this.painter.dirty || window.confirm(`Your sprite has changes not saved to a file. Replace it with ${what}?`);
  }

  async openFile(file) {
    let bytes;
    try {
      bytes = new Uint8Array(await file.arrayBuffer());
    } catch (error) {
      this.painter.problem(`Could not read ${file.name}: ${error.message}`);
      return;
    }
    await this.openBytes(file.name, bytes);
  }

  async openBytes(name, bytes) {
    await this.painter.ready;
    const nameBytes = new TextEncoder().encode(name);
    const m = this.painter.core.m;
    // The viewer's Paint on what the painter's View showed: back to the
    // same work, its history and all.
    const painted = this.painter.core.take(m._paint_save());
    if (painted.length === bytes.length && painted.every((v, i) => v === bytes[i])) return true;
    // The bytes are checked before anything is asked or replaced.
    const joined = new Uint8Array(nameBytes.length + bytes.length);
    joined.set(nameBytes);
    joined.set(bytes, nameBytes.length);
    this.painter.core.put(joined);
    if (!m._paint_check_file(nameBytes.length)) {
      this.painter.problem(this.painter.core.text());
      return false;
    }
    if (!this.mayReplace(name)) return false;
    this.painter.core.put(joined);
    m._paint_open(nameBytes.length);
    this.loaded(name);
    return true;
  }

  loaded(name) {
    this.fileName = name;
    this.painter.dirty = false;
    this.painter.history.reset(this.painter.core.pixels());
    this.painter.problem('');
    this.showFile();
    this.painter.changed({ all: true });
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
      this.painter.problem(`The link's sprite is not one ${RECORD}-byte record (${bytes ? bytes.length : 'no'} bytes): nothing was loaded`);
      return;
    }
    if (!this.mayReplace('the linked sprite')) return;
    this.painter.core.put(bytes);
    this.painter.core.m._paint_restore(0);
    this.loaded('linked.SCF');
  }

  newFile() {
    if (!this.mayReplace('a new sprite')) return;
    this.painter.core.m._paint_new();
    this.loaded('sprite.SCF');
  }

  save() {
    const bytes = this.painter.core.take(this.painter.core.m._paint_save());
    download(this.fileName, bytes, 'application/octet-stream');
    this.painter.dirty = false;
    this.painter.storage.keep();
    this.showSaved(true);
  }

  // The sheet and the GIF as scftool frames makes them.
  exportFrames(kind) {
    this.painter.views.flush();
    const m = this.painter.core.m;
    const bytes = this.painter.core.take(kind === 'gif' ? m._paint_gif() : m._paint_sheet_png());
    const base = this.fileName.replace(/\.[^.]*$/, '') || 'sprite';
    download(kind === 'gif' ? `${base}.gif` : `${base}-frames.png`, bytes,
             kind === 'gif' ? 'image/gif' : 'image/png');
  }

  link() {
    const url = `${location.origin}${location.pathname}?paint#sprite=${base64url(this.painter.core.record())}`;
    $('paint-note').textContent = `Link to this sprite: ${url}`;
    if (navigator.clipboard) navigator.clipboard.writeText(url).catch(() => {});
    return url;
  }

  runViewer() {
    const bytes = this.painter.core.take(this.painter.core.m._paint_save());
    setMode('view');
    const address = new URL(location.href);
    address.searchParams.delete('paint');
    history.replaceState(null, '', address.href);
    document.dispatchEvent(new CustomEvent('scfview-view',
                                           { detail: { name: this.fileName, bytes } }));
  }

  // The record's name, and what the viewer's loader makes of the file.
  setName(text) {
    this.painter.core.put(new TextEncoder().encode(text));
    if (!this.painter.core.m._paint_set_name()) {
      this.nameProblem(`Not taken: ${this.painter.core.text()}`);
      return;
    }
    this.nameProblem('');
    this.painter.dirty = true;
    this.showFile();
    this.painter.changed();
  }

  nameProblem(text) {
    $('paint-name').setCustomValidity(text);
    $('paint-name').title = text;
    if (text) $('paint-loader').textContent = text;
    else this.showLoader();
  }

  showFile() {
    const m = this.painter.core.m;
    const select = $('paint-record');
    const count = m._paint_record_count();
    select.replaceChildren();
    for (let i = 0; i < count; ++i) {
      const option = document.createElement('option');
      option.value = String(i);
      option.textContent = `${i + 1}: ${this.painter.core.text(m._paint_record_name(i))}`;
      select.append(option);
    }
    select.value = String(m._paint_editing());
    select.disabled = count < 2;
    const name = this.painter.core.text(m._paint_name_text());
    if (document.activeElement !== $('paint-name')) $('paint-name').value = name;
    this.showLoader();
  }

  showLoader() {
    const m = this.painter.core.m;
    const chosen = m._paint_viewer_choice();
    const says = this.painter.core.text();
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
    this.painter.core.m._paint_pick(i);
    this.painter.history.reset(this.painter.core.pixels());
    this.showFile();
    this.painter.changed({ all: true });
  }

  showSaved(justSaved = false) {
    const text = this.painter.dirty ? 'Not saved to a file' : justSaved ? 'Saved' : '';
    // Set only when it changes: each setting lays the page out again.
    if ($('paint-saved').textContent !== text) $('paint-saved').textContent = text;
    document.body.dataset.paintDirty = String(this.painter.dirty);
  }
}
