// Files in place, where the browser offers the File System Access API
// (Chromium): Open and a drop keep the file's handle, Save writes the whole
// file back into it, Save As asks for a new one. Elsewhere, or for a file
// that came without a handle, Save downloads.

const TYPES = [{ description: 'Sprite files', accept: { 'application/octet-stream': ['.SCF', '.scf'] } }];

export class FileHandles {
  constructor(files) {
    this.files = files;
    this.handle = null;    // the file Save writes, if any
    this.modified = 0;     // its time of change as read or written last
  }

  static offered() {
    return typeof window.showOpenFilePicker === 'function';
  }

  // A file opened another way (the chooser without handles, a link, New)
  // is no longer this one.
  forget() {
    this.keep(null);
  }

  // The handle Save writes, named on the page for tests.
  keep(handle) {
    this.handle = handle;
    if (handle) document.body.dataset.paintHandle = handle.name;
    else delete document.body.dataset.paintHandle;
  }

  // Open… through the browser's picker.
  async open() {
    let handle;
    try {
      [handle] = await window.showOpenFilePicker({ types: TYPES });
    } catch (error) {
      if (error.name !== 'AbortError') this.files.painter.problem(`Could not open a file: ${error.message}`);
      return;
    }
    await this.openHandle(handle);
  }

  // A drop's handle, asked for while the drop event lasts (its items go
  // with it); null when the browser gives none.
  static ofDrop(event) {
    const [item] = event.dataTransfer.items || [];
    return item && item.getAsFileSystemHandle ? item.getAsFileSystemHandle() : null;
  }

  async openHandle(handle) {
    let file;
    try {
      file = await handle.getFile();
    } catch (error) {
      this.files.painter.problem(`Could not read ${handle.name}: ${error.message}`);
      return false;
    }
    if (!(await this.files.openFile(file))) return false;
    this.keep(handle);
    this.modified = file.lastModified;
    return true;
  }

  // The bytes written into the file kept, whole; false when there is none.
  // A file changed since it was read is replaced only if the user agrees.
  async save(bytes) {
    if (!this.handle) return false;
    const handle = this.handle;
    let now = null;
    try {
      now = await handle.getFile();
    } catch {
      // Gone (moved or deleted): written anew where it was.
    }
    if (now && now.lastModified !== this.modified &&
        !window.confirm(`${handle.name} changed on disk since it was opened here. Replace it with this sprite?`)) {
      throw new Error(`${handle.name} was left as it is on disk`);
    }
    await this.write(handle, bytes);
    return true;
  }

  // Save As: a new file of the user's choice, kept for the next Save:
  // 'written', 'cancelled', or 'not offered' (the download asks instead).
  async saveAs(bytes, name) {
    if (typeof window.showSaveFilePicker !== 'function') return 'not offered';
    let handle;
    try {
      handle = await window.showSaveFilePicker({ suggestedName: name, types: TYPES });
    } catch (error) {
      if (error.name === 'AbortError') return 'cancelled';
      throw error;
    }
    await this.write(handle, bytes);
    this.keep(handle);
    return 'written';
  }

  // The browser writes into a copy and puts it in the file's place when
  // closed, so a failure leaves the file as it was.
  async write(handle, bytes) {
    const writable = await handle.createWritable();
    try {
      await writable.write(bytes);
      await writable.close();
    } catch (error) {
      await writable.abort().catch(() => {});
      throw error;
    }
    this.modified = (await handle.getFile()).lastModified;
  }
}
