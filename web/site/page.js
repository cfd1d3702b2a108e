// The page around the program: the sprite file, the settings from the page's
// address, the keys, and each run of the program as a new instance (a machine
// just switched on), so that starting again never carries anything over.
import createScfview from './scfview.js';
import { CP437_HIGH, pcKeyOf } from './keys.js';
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

// Compiled once; every run instantiates it afresh.
const program = WebAssembly.compileStreaming(fetch('scfview.wasm'));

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

function textOf(chars, columns, rows) {
  const lines = [];
  for (let row = 0; row < rows; ++row) {
    let line = '';
    for (let column = 0; column < columns; ++column) {
      const code = chars[row * columns + column];
      line += code >= 128 ? CP437_HIGH[code - 128] : code >= 32 ? String.fromCharCode(code) : ' ';
    }
    lines.push(line.trimEnd());
  }
  return lines.join('\n');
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
    showText(pixels, width, height, chars, columns, rows, square) {
      if (!current()) return;
      thisRun.square = square;
      screen.draw(pixels, width, height, square);
      $('text-screen').textContent = textOf(chars, columns, rows);
    },
    nextKey(wake) {
      if (!current()) return;
      ++waits;
      if (thisRun.keys.length > 0) {
        setState('running');
        wake(thisRun.keys.shift());
      } else {
        thisRun.wake = wake;
        setState('waiting');
      }
    },
  };
}

function typed(key) {
  if (run.wake) {
    const wake = run.wake;
    run.wake = null;
    setState('running');
    wake(key);
  } else {
    run.keys.push(key);
  }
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
  const thisRun = { keys: [], wake: null, done: false, errors: [], square: false };
  run = thisRun;
  waits = 0;
  ++runs;
  showProblem('');
  $('ended').hidden = true;
  $('text-screen').textContent = '';
  delete document.body.dataset.exitCode;
  setState('running');
  canvas.focus();
  const compiled = await program;
  if (run !== thisRun) return;
  try {
    await createScfview({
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
    });
  } catch (error) {
    if (run === thisRun && !thisRun.done) showProblem(`The program could not start: ${error}`);
  }
}

async function useSample(name) {
  const response = await fetch(`samples/${encodeURIComponent(name)}`);
  // A site without the sample: the program then finds no test.SCF and says so.
  sprite = response.ok ? { name, bytes: new Uint8Array(await response.arrayBuffer()) }
                       : { name: '', bytes: null };
  $('sprite-name').textContent = response.ok ? `Showing the sample ${name}` : 'No sprite file';
  start();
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
  if (!run || run.done) return;
  const key = pcKeyOf(event);
  if (key === null) return;
  event.preventDefault();
  typed(key);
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

useSample($('sample').value);
