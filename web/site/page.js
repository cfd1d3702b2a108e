// The page around the program: the sprite file, the settings from the page's
// address, the keys, and each run of the program as a new instance (a machine
// just switched on), so that starting again never carries anything over.
import createScfview from './scfview.js';
import { Screen } from './screen.js';

const $ = (id) => document.getElementById(id);
const canvas = $('screen');
const screen = new Screen(canvas);

// ?keys=, ?adapter=, ?heap=, ?aspect= are the machine's SCFVIEW_ settings.
const PAGE_SETTINGS = {
  keys: 'SCFVIEW_KEYS', adapter: 'SCFVIEW_ADAPTER', heap: 'SCFVIEW_HEAP', aspect: 'SCFVIEW_ASPECT',
};
const settings = {};
const address = new URLSearchParams(location.search);
for (const [parameter, name] of Object.entries(PAGE_SETTINGS)) {
  if (address.has(parameter)) settings[name] = address.get(parameter);
}

// Fetched at once (the page preloads it), compiled once, from the page's
// start or, when the painter opens first, at the first run; every run
// instantiates it afresh.
const programFile = fetch('scfview.wasm');
let program = null;
const compiledProgram = () => (program ??= WebAssembly.compileStreaming(programFile));

// The sprite file every run gets as test.SCF (null: no file at all).
let sprite = { name: '', bytes: null };
let run = null;  // the current run; an abandoned one is never woken again
let waits = 0;   // how often this run has waited for a key, and
let runs = 0;    // how many runs there have been: for tests and the curious

function setState(state) {
  document.body.dataset.state = state;
  document.body.dataset.waits = String(waits);
  document.body.dataset.runs = String(runs);
}

function showProblem(text) {
  const problem = $('problem');
  problem.textContent = text;
  problem.hidden = !text;
}

// What the machine's web display calls, for one run.
function pageFor(thisRun) {
  const current = () => run === thisRun;
  return {
    palette(colours) {
      if (current()) screen.usePalette(colours);
    },
    open(square) {
      thisRun.square = square;
    },
    present(pixels, width, height) {
      if (!current()) return;
      screen.draw(pixels, width, height, thisRun.square);
      // When the page first showed the program's screen (bench/web).
      if (performance.getEntriesByName('first-frame').length === 0) {
        performance.mark('first-frame');
      }
    },
    showText(pixels, width, height, text, square) {
      if (!current()) return;
      thisRun.square = square;
      screen.draw(pixels, width, height, square);
      $('text-screen').textContent = text;
    },
    nextKey(wake) {
      if (!current()) return;
      thisRun.ready = true;  // the program runs: it can be asked about keys
      ++waits;
      const key = takeKey(thisRun);
      if (key !== null) {
        setState('running');
        wake(key);
      } else {
        thisRun.wake = wake;
        setState('waiting');
      }
    },
  };
}

// The key the program reads for a key description (see sendKey), as its web
// display makes it, or null when the PC has no such key. Asks the current
// run's program, which must be running (the browser tests ask it too).
export function pcKeyOf(description, thisRun = run) {
  const program = thisRun.module;
  const value = new TextEncoder().encode(String(description.key ?? ''));
  program.HEAPU8.set(value, program._scfview_page_key_value(value.length));
  const flag = (held) => (held ? 1 : 0);
  const key = program._scfview_page_key(flag(description.ctrl), flag(description.alt),
                                        flag(description.altGraph), flag(description.composing));
  return key < 0 ? null : key;
}

// The first key held for the program that the PC has, or null.
function takeKey(thisRun) {
  while (thisRun.keys.length > 0) {
    const key = pcKeyOf(thisRun.keys.shift(), thisRun);
    if (key !== null) return key;
  }
  return null;
}

// A keydown as sendKey takes it.
export function describeKey(event) {
  return {
    key: event.key, code: event.code, ctrl: event.ctrlKey, shift: event.shiftKey,
    alt: event.altKey, altGraph: event.getModifierState('AltGraph'), composing: event.isComposing,
  };
}

// Hands a key to the program, described as the browser describes a keydown:
//   sendKey({ key: 'ArrowRight', code: 'ArrowRight', ctrl: false, shift: false, alt: false })
// key is KeyboardEvent.key (the character typed, or the key's name); ctrl,
// alt, altGraph (getModifierState('AltGraph')) and composing (isComposing)
// may be left out when false. code and shift may be given as the browser has
// them; the program goes by key, which already says what Shift did. The
// program's web display turns it into the PC's key
// (src/platform/host/displays/web/WebKeys.cpp).
// True when the program takes the key, false when the PC has no such key
// (which a keydown then leaves to the browser). Keys come in turn; those
// given before the program runs wait for it. The page's keyboard and its
// on-screen keys both come here.
export function sendKey(description) {
  if (!run || run.done) return false;
  if (run.ready && pcKeyOf(description) === null) return false;
  run.keys.push(description);
  if (run.wake) {
    const wake = run.wake;
    run.wake = null;
    setState('running');
    wake(takeKey(run));
  }
  return true;
}

function ended(thisRun, code) {
  if (run !== thisRun) return;
  thisRun.done = true;
  thisRun.wake = null;
  if (thisRun.errors.length > 0) showProblem(thisRun.errors.join('\n'));
  $('exit-code').textContent = `Exit code ${code}`;
  $('ended').hidden = false;
  document.body.dataset.exitCode = String(code);
  setState('ended');
  // The program has quit: back to the page, with its exit code and button.
  if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
  if (document.activeElement === canvas || document.activeElement === document.body) {
    $('run-again').focus();
  }
}

async function start() {
  // keys: descriptions given to the program, not yet read; module: its
  // instance, ready once it runs.
  const thisRun = {
    keys: [], wake: null, done: false, errors: [], square: false, module: null, ready: false,
  };
  run = thisRun;
  waits = 0;
  ++runs;
  showProblem('');
  $('ended').hidden = true;
  $('text-screen').textContent = '';
  delete document.body.dataset.exitCode;
  setState('running');
  canvas.focus();
  // For the painter's Paint button (paint.js): the file this run shows.
  document.dispatchEvent(new CustomEvent('scfview-run', { detail: sprite }));
  const compiled = await compiledProgram();
  if (run !== thisRun) return;
  try {
    // The object handed over becomes the instance (Module).
    thisRun.module = {
      scfviewSettings: settings,
      scfviewSprite: sprite.bytes,
      scfviewPage: pageFor(thisRun),
      print() {},  // console text also lands on the text screen, shown at the end
      printErr(line) {
        if (run === thisRun) thisRun.errors.push(line);
      },
      onExit(code) {
        ended(thisRun, code);
      },
      onAbort(what) {
        if (run === thisRun) showProblem(`The program stopped: ${what}`);
      },
      instantiateWasm(imports, receive) {
        WebAssembly.instantiate(compiled, imports).then((instance) => receive(instance, compiled));
        return {};
      },
    };
    await createScfview(thisRun.module);
  } catch (error) {
    if (run === thisRun && !thisRun.done) showProblem(`The program could not start: ${error}`);
  }
}

// run: false only while the painter opens first (paint.js): the sample is
// then the file the viewer shows when it is asked to.
async function useSample(name, run = true) {
  const response = await fetch(`samples/${encodeURIComponent(name)}`);
  // A site without the sample: the program then finds no test.SCF and says so.
  sprite = response.ok ? { name, bytes: new Uint8Array(await response.arrayBuffer()) }
                       : { name: '', bytes: null };
  $('sprite-name').textContent = response.ok ? `Showing the sample ${name}` : 'No sprite file';
  if (run) start();
}

async function useFile(file) {
  let bytes;
  try {
    bytes = new Uint8Array(await file.arrayBuffer());
  } catch (error) {
    showProblem(`Could not read ${file.name}: ${error.message}`);
    return;
  }
  sprite = { name: file.name, bytes };
  $('sprite-name').textContent = `Showing ${file.name} (${bytes.length} bytes) as test.SCF`;
  start();
}

// Keys for the program while the canvas has the focus; the ones the PC has
// are kept from scrolling or leaving the page.
canvas.addEventListener('keydown', (event) => {
  if (sendKey(describeKey(event))) event.preventDefault();
});
canvas.addEventListener('pointerdown', () => canvas.focus());

$('run-again').addEventListener('click', () => start());
$('sample').addEventListener('change', (event) => useSample(event.target.value));
$('sprite-file').addEventListener('change', (event) => {
  const [file] = event.target.files;
  event.target.value = '';  // choosing the same file again starts again too
  if (file) useFile(file);
});
$('fullscreen').addEventListener('click', async () => {
  try {
    await $('monitor').requestFullscreen();
  } catch (error) {
    showProblem(`Full screen is not available here: ${error.message}`);
    return;
  }
  // Escape for the program, not for leaving full screen (held, it still
  // leaves), where the browser lets a page have it.
  if (navigator.keyboard && navigator.keyboard.lock) {
    navigator.keyboard.lock(['Escape']).catch(() => {});
  }
  canvas.focus();
});

// A file dropped anywhere on the page.
const hasFiles = (event) => event.dataTransfer && [...event.dataTransfer.types].includes('Files');
document.addEventListener('dragover', (event) => {
  if (!hasFiles(event)) return;
  event.preventDefault();
  event.dataTransfer.dropEffect = 'copy';
  document.body.classList.add('dropping');
});
document.addEventListener('dragleave', (event) => {
  if (event.relatedTarget === null) document.body.classList.remove('dropping');
});
document.addEventListener('drop', (event) => {
  if (!hasFiles(event)) return;
  event.preventDefault();
  document.body.classList.remove('dropping');
  const [file] = event.dataTransfer.files;
  if (file) useFile(file);
});

window.addEventListener('error', (event) => showProblem(`Page error: ${event.message}`));
window.addEventListener('unhandledrejection', (event) => showProblem(`Page error: ${event.reason}`));

// The painter's View (paint.js): its sprite file, run as a chosen file is.
document.addEventListener('scfview-view', (event) => {
  sprite = event.detail;
  $('sprite-name').textContent = `Showing the painted ${sprite.name} (${sprite.bytes.length} bytes) as test.SCF`;
  start();
});

// ?paint and shared sprite links open the painter; the viewer runs when asked.
const viewerFirst = !address.has('paint') && !location.hash.startsWith('#sprite=');
if (viewerFirst) compiledProgram();
useSample($('sample').value, viewerFirst);
