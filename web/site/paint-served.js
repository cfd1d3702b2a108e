// The sprite file behind a page that `scftool paint FILE` serves: whether
// this page is one (its address says ?served), the file's bytes and
// version, saving them back over that version (asking before a file
// changed on disk is replaced), and the presence stream that tells the
// server a tab is still open. The server does the rest: the lock, the
// whole-file write, the version check.

const FILE = 'served/file';
const PRESENCE = 'served/presence';

export function isServed(search = location.search) {
  return new URLSearchParams(search).has('served');
}

function nameOf(response, fallback) {
  const encoded = response.headers.get('X-Scfview-Name');
  if (!encoded) return fallback;
  try {
    return decodeURIComponent(encoded);
  } catch {
    return unescape(encoded);  // the name's bytes are not UTF-8
  }
}

async function reasonOf(response) {
  const text = (await response.text()).trim();
  return text || `the server answered ${response.status}`;
}

// Tells the server a tab is open for as long as this page is, whichever
// part of it shows: one stream a page, which the browser closes with the
// tab and opens again after a break.
let presence = null;
export function keepAlive() {
  presence ||= new EventSource(PRESENCE);
  return presence;
}

const GONE = 'scftool paint, which served this page, is not running';

export class ServedFile {
  constructor() {
    this.name = 'sprite.SCF';
    this.version = null;  // the file's version as last read or saved
  }

  // The file as it is on disk: { name, bytes }, bytes null while there is
  // no file yet (the first save makes it). Throws an Error saying why.
  async open() {
    let response;
    try {
      response = await fetch(FILE, { cache: 'no-store' });
    } catch {
      throw new Error(`${GONE}: start it again`);
    }
    this.name = nameOf(response, this.name);
    if (response.status === 404 && response.headers.get('ETag')) {
      this.version = response.headers.get('ETag');
      return { name: this.name, bytes: null };
    }
    if (!response.ok) throw new Error(await reasonOf(response));
    this.version = response.headers.get('ETag');
    return { name: this.name, bytes: new Uint8Array(await response.arrayBuffer()) };
  }

  // Writes bytes over the version last read or saved. When the file changed
  // on disk since, confirm(why) is asked whether to replace it anyway.
  // Returns { saved: true } or { saved: false, message } for beside Save,
  // with gone set when the server is not there to save at all.
  async save(bytes, confirm = (why) => window.confirm(`${why}. Save this sprite over it?`)) {
    for (;;) {
      let response;
      try {
        response = await fetch(FILE, {
          method: 'PUT', body: bytes, cache: 'no-store',
          headers: { 'If-Match': this.version || '"none"', 'Content-Type': 'application/octet-stream' },
        });
      } catch {
        return { saved: false, gone: true, message: `Not saved into ${this.name}: ${GONE}` };
      }
      if (response.status === 204) {
        this.version = response.headers.get('ETag');
        return { saved: true };
      }
      if (response.status !== 412) {
        return { saved: false, message: `Not saved: ${await reasonOf(response)}.` };
      }
      // Asked each time the file is found changed, with the version the
      // server has just seen: a change after the answer is asked about again.
      const onDisk = response.headers.get('ETag');
      const why = await reasonOf(response);
      if (!(await confirm(why))) {
        return { saved: false, message: `Not saved: ${why}; it is left as it is, and this sprite is still here.` };
      }
      this.version = onDisk;
    }
  }
}
