// Sprite files: open (chooser, drop, the viewer's Paint, links, the file
// scftool paint serves), save, the record's name and what the viewer's
// loader makes of the file.
import { inPainter, setMode } from './mode.js';
import { $, base64url, download, fromBase64url, RECORD } from './paint-core.js';
import { FileHandles } from './paint-handle.js';
import { isServed, keepAlive, ServedFile } from './paint-served.js';

const same = (a, b) => a.length === b.length && a.every((v, i) => v === b[i]);

export class PainterFiles {
  constructor(painter) {
    this.painter = painter;
    this.fileName = 'sprite.SCF';  // what Save calls the file
    // The file behind the page when scftool paint serves it, and whether
    // what is painted is that file, so that Save writes it in place.
    this.served = isServed() ? new ServedFile() : null;
    this.inPlace = false;
    this.handles = new FileHandles(this);  // the file's handle, where the browser gives one
    this.saving = Promise.resolve();  // the save under way: one at a time
    this.saveProblem = '';  // why the last save failed, until the next
  }

  wire() {
    $('paint-record').addEventListener('change', (event) => this.pickRecord(Number(event.target.value)));
    $('paint-name').addEventListener('input', (event) => this.setName(event.target.value));
    $('paint-name').addEventListener('blur', () => this.showFile());
    // The browser's picker, where it offers one, keeps the file's handle.
    $('paint-file').addEventListener('click', (event) => {
      if (!FileHandles.offered()) return;
      event.preventDefault();
      this.handles.open();
    });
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
      const handle = FileHandles.ofDrop(event);
      const [file] = event.dataTransfer.files;
      if (file) this.openDropped(file, handle);
    }, true);
  }

  // -- files --------------------------------------------------------------------

  mayReplace(what) {
    return !this.painter.dirty || window.confirm(`Your sprite has changes not saved to a file. Replace it with ${what}?`);
  }

  async openFile(file) {
    // Any picture the browser can show comes in through its dialog.
    if (await this.painter.picture.offer(file, file.name)) return;
    await this.painter.ready;
    const { core } = this.painter;
    // Refused before it is read, in the module's words.
    if (file.size > core.m._paint_max_file_bytes()) {
      core.put(new TextEncoder().encode(file.name));
      core.m._paint_refuse_size(file.size);
      this.painter.problem(core.text());
      return;
    }
    let bytes;
    try {
      bytes = new Uint8Array(await file.arrayBuffer());
    } catch (error) {
      this.painter.problem(`Could not read ${file.name}: ${error.message}`);
      return false;
    }
    return this.openBytes(file.name, bytes);
  }

  // A dropped file, through its handle when the browser gave one.
  async openDropped(file, handlePromise) {
    const handle = handlePromise ? await handlePromise.catch(() => null) : null;
    if (handle && handle.kind === 'file') await this.handles.openHandle(handle);
    else await this.openFile(file);
  }

  async openBytes(name, bytes) {
    await this.painter.ready;
    try {
      return this.openChecked(name, bytes);
    } catch (error) {
      this.painter.problem(`Could not open ${name}: ${error.message || error}`);
      return false;
    }
  }

  openChecked(name, bytes) {
    this.painter.picture.cancel();
    const nameBytes = new TextEncoder().encode(name);
    const m = this.painter.core.m;
    // The viewer's Paint on what the painter's View showed: back to the
    // same work, its history and all.
    const painted = this.painter.core.take(m._paint_save());
    if (same(painted, bytes)) return true;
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

  // At the start, the file scftool paint serves, as Open shows a file: work
  // kept in the browser that is not this file is replaced only if the user
  // says so. A file not there yet is a new sprite of that name.
  async openServed() {
    keepAlive();
    let got;
    try {
      got = await this.served.open();
    } catch (error) {
      this.painter.problem(`Could not open the file scftool paint serves: ${error.message}`);
      return;
    }
    const empty = !got.bytes || got.bytes.length === 0;
    if (empty && this.mayReplace(got.name)) {
      this.painter.core.m._paint_new();
      this.loaded(got.name);
    } else if (!empty && !this.openChecked(got.name, got.bytes)) {
      if (!this.painter.dirty) return;  // refused, and said why: Save downloads
      // The work kept: it was not made from this version of the file, so
      // a save asks before it replaces what is there.
      this.served.version = '"unread"';
    }
    this.fileName = got.name;
    this.inPlace = true;
    this.showFile();
    this.showSaved();
  }

  loaded(name) {
    this.handles.forget();
    this.inPlace = false;
    this.saveProblem = '';
    this.fileName = name;
    this.painter.dirty = false;
    this.painter.history.reset(this.painter.core.pixels());
    this.painter.records.forget();
    this.painter.problem('');
    // A rectangle of the file before means nothing in this one.
    this.painter.core.m._paint_select_none();
    this.showFile();
    this.painter.changed();
  }

  openLink(encoded) {
    this.painter.picture.cancel();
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

  // Save (as: Save As), one at a time, each of what is painted when it
  // starts: into the file scftool paint serves, else into the file's handle
  // where the browser gives one, else a download. Save As asks for a new
  // file where the browser can, else downloads.
  save({ as = false } = {}) {
    this.saving = this.saving.then(() => (this.inPlace && !as ? this.saveInPlace()
                                                               : this.saveNow(as)));
    return this.saving;
  }

  // Through the handle or a download; done on document.body.dataset.paintSaved:
  // 'in place', 'download', or 'failed'.
  async saveNow(as) {
    const { painter } = this;
    const bytes = painter.core.take(painter.core.m._paint_save());
    let how;
    // The browser may first ask the user whether the page may write.
    $('paint-saved').textContent = 'Saving…';
    try {
      const written = as ? await this.handles.saveAs(bytes, this.fileName)
                         : (await this.handles.save(bytes)) && 'written';
      if (written === 'cancelled') return this.showSaved();
      how = written === 'written' ? 'in place' : 'download';
    } catch (error) {
      this.saveProblem = `Not saved: ${error.message}. Your sprite is still here; try Save as…`;
      document.body.dataset.paintSaved = 'failed';
      return this.showSaved();
    }
    if (how === 'download') {
      download(this.fileName, bytes, 'application/octet-stream');
      this.sayDownloadName();
    } else {
      this.fileName = this.handles.handle.name;
      this.inPlace = false;  // a new file of the user's: no longer the one served
    }
    this.saveProblem = '';
    // Changes made while the file was written are still to be saved.
    const now = painter.core.take(painter.core.m._paint_save());
    painter.dirty = !same(now, bytes);
    painter.storage.keep();
    this.showSaved(true);
    document.body.dataset.paintSaved = how;
  }

  // Firefox adds ".download" to every downloaded name ending in .scf (a
  // Windows shell command file, which Explorer runs), whatever the page
  // asks; the user is told what to do.
  sayDownloadName() {
    const firefox = /\bFirefox\//.test(navigator.userAgent);
    $('paint-note').textContent = firefox && /\.scf$/i.test(this.fileName)
      ? `Saved to your downloads as ${this.fileName}.download: Firefox adds “.download” to ` +
        `names ending in .SCF (Windows would run such a file). Rename it back to ${this.fileName}.`
      : '';
  }

  async saveInPlace() {
    const core = this.painter.core;
    const bytes = core.take(core.m._paint_save());
    $('paint-saved').textContent = `Saving to ${this.fileName}…`;
    const result = await this.served.save(bytes);
    this.saveProblem = result.saved ? '' : result.message;
    if (result.gone) {
      // Nothing to save into: a copy downloaded, so that no work is lost
      // with the server; the file itself is still to be saved.
      download(this.fileName, bytes, 'application/octet-stream');
      this.saveProblem += `; a copy was downloaded instead (run scftool paint ${this.fileName} again to save into it).`;
    }
    // Painting during the save is still to be saved.
    if (result.saved && same(core.take(core.m._paint_save()), bytes)) this.painter.dirty = false;
    this.painter.storage.keep();
    this.showSaved(result.saved);
    document.body.dataset.paintSave = result.saved ? 'saved' : 'failed';
  }

  baseName() { return this.fileName.replace(/\.[^.]*$/, '') || 'sprite'; }

  // The sheet and the GIF as scftool frames makes them.
  exportFrames(kind) {
    this.painter.views.flush();
    const m = this.painter.core.m;
    const bytes = this.painter.core.take(kind === 'gif' ? m._paint_gif() : m._paint_sheet_png());
    const base = this.baseName();
    download(kind === 'gif' ? `${base}.gif` : `${base}-frames.png`, bytes,
             kind === 'gif' ? 'image/gif' : 'image/png');
  }

  // For game engines, with the choices of the export's form, one zip made by
  // the module: the sheet and the data files ticked, or the single frames.
  exportForEngines(withData) {
    const m = this.painter.core.m;
    const base = this.baseName();
    const choices = [Number($('paint-export-scale').value) || 1,
                     $('paint-export-aspect').value === 'square' ? 1 : 0,
                     $('paint-export-background').value === 'transparent' ? 1 : 0];
    let count;
    if (withData) {
      const kinds = ['json', 'tres', 'atlas'].reduce(
        (mask, kind, bit) => mask | ($(`paint-export-${kind}`).checked ? 1 << bit : 0), 0);
      this.painter.core.put(new TextEncoder().encode(base));
      count = m._paint_engine_zip(...choices, kinds);
    } else {
      count = m._paint_frames_zip(...choices);
    }
    if (!count) {
      this.painter.problem(`Not exported: ${this.painter.core.text()}`);
      return;
    }
    this.painter.problem('');
    download(`${base}-${withData ? 'engines' : 'frames'}.zip`, this.painter.core.take(count),
             'application/zip');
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
    const before = this.painter.records.snapshot();
    this.painter.core.put(new TextEncoder().encode(text));
    if (!this.painter.core.m._paint_set_name()) {
      this.nameProblem(`Not taken: ${this.painter.core.text()}`);
      return;
    }
    this.painter.records.renamed(before, text);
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
    this.painter.records.show();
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

  pickRecord(i) { this.painter.records.pick(i); }

  // Whether the work is saved, and into which file Save writes when it
  // writes one in place.
  showSaved(justSaved = false) {
    const into = this.inPlace ? this.fileName : this.handles.handle && this.handles.handle.name;
    const { dirty } = this.painter;
    const text = this.saveProblem || (into
      ? (dirty ? `Not saved into ${into}` : justSaved ? `Saved into ${into}` : `Save writes into ${into}`)
      : (dirty ? 'Not saved to a file' : justSaved ? 'Saved' : ''));
    // Set only when they change: each setting lays the page out again.
    if ($('paint-saved').textContent !== text) $('paint-saved').textContent = text;
    const title = into ? `Save into ${into} (Ctrl+S)` : 'Download the sprite file (Ctrl+S)';
    if ($('paint-save').title !== title) $('paint-save').title = title;
    const flag = String(dirty);
    if (document.body.dataset.paintDirty !== flag) document.body.dataset.paintDirty = flag;
  }
}
