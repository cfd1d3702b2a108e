// The page around the program: the sprite file, the settings from the page's
// address, the keys, and each run of the program as a new instance (a machine
// just switched on), so that starting again never carries anything over.
import { Screen } from './screen.js';
import { queryFor, settingsOf } from './address.js';
import { endingOf, fileTrouble } from './words.js';
import { installTouchKeys } from './touch.js';
import { CloseUp, wantedFor } from './closeup.js';
import { keepOffline } from './offline.js';
import { inPainter } from './mode.js';
// The painter's way in (its Paint button, ?paint), in the same bundle: the
// viewer's first screen waits for no other script, and its listeners are
// there before the first run tells it its file.
import './paint.js';

const $ = (id) => document.getElementById(id);
const canvas = $('screen');
const screen = new Screen(canvas);
const closeUp = new CloseUp($('closeup'), $('side'));

// The address the page was opened with: its settings, as bytes, go to every
// run (the program reads ?keys= as SCFVIEW_KEYS and so on).
const openedWith = location.search;
const settings = settingsOf(openedWith);

// Fetched at once (the page preloads it) and compiled once, from the
// page's start or, when the painter opens first (paint.js), at the first
// run; every run instantiates it afresh. The runtime's glue is not needed
// to read this file, so it does not hold up its start.
const programFile = fetch('scfview.wasm');
let program = null;
const compiledProgram = () => (program ??= WebAssembly.compileStreaming(programFile));
const glue = import('./scfview.js');

// The sprite file every run gets as test.SCF (null: no file at all); sample
// names the site's sample it is, if it is one.
let sprite = { name: '', bytes: null, sample: null };
let run = null;  // the current run; an abandoned one is never woken again
let waits = 0;   // how often this run has waited for a key, and
let runs = 0;    // how many runs there have been: for tests and the curious

function setState(state) {
  document.body.dataset.state = state;
  document.body.dataset.waits = String(waits);
  document.body.dataset.runs = String(runs);
  showFocusHint();
}

function showText(id, text) {
  const element = $(id);
  element.textContent = text;
  element.hidden = !text;
}

const showProblem = (text) => showText('problem', text);

// -- the picture's size ---------------------------------------------------

// One device pixel at least for each of the canvas's columns (its rows then
// have more than one each at either shape).
function keepEveryPixel() {
  document.documentElement.style.setProperty(
    '--least-width', `${canvas.width / devicePixelRatio}px`);
}
window.addEventListener('resize', keepEveryPixel);
keepEveryPixel();

let closeUpChosen = null;  // the user's choice, once made
function closeUpWanted() {
  return closeUpChosen ?? wantedFor(canvas.getBoundingClientRect().width);
}

// -- one run ----------------------------------------------------------------

// The latest picture presented, drawn when the page next has the thread.
function drawPending(thisRun) {
  const pending = thisRun.pending;
  if (!pending) return;
  thisRun.pending = null;
  screen.draw(pending.read(), pending.width, pending.height, thisRun.square);
  shown();
  keepEveryPixel();
  thisRun.area = pending.area;
  showCloseUp();
}

// The program's first screen is on the canvas (or it ended without one):
// then, and not before, what that screen does not need.
let firstShown = false;
function shown() {
  if (firstShown) return;
  firstShown = true;
  performance.mark('first-frame');  // bench/web
  followAddress();
  canvas.focus();
  installTouchKeys($('touch-keys'), $('monitor'), sendKey);
  keepOffline();
}

function showCloseUp() {
  $('closeup-on').checked = closeUpWanted();
  if (run && run.area && closeUpWanted() && !run.done) {
    closeUp.show(canvas, run.area, screen.rowsTaller);
  } else {
    closeUp.hide();
  }
}

// The page has the thread between slices of a long run without waits.
const breather = new MessageChannel();
const breaths = [];
breather.port1.onmessage = () => breaths.shift()();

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
    present(read, width, height, area) {
      if (current()) thisRun.pending = { read, width, height, area };
    },
    showText(pixels, width, height, text, square) {
      if (!current()) return;
      thisRun.pending = null;
      thisRun.square = square;
      screen.draw(pixels, width, height, square);
      shown();
      keepEveryPixel();
      closeUp.hide();
      $('text-screen').textContent = text;
    },
    breathe(wake) {
      if (!current()) return;
      drawPending(thisRun);
      breaths.push(() => {
        if (current()) wake();
      });
      breather.port2.postMessage(0);
    },
    nextKey(wake) {
      if (!current()) return;
      drawPending(thisRun);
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
    tookKey(word) {
      if (!current()) return;
      if (word === '') thisRun.unlinkable = true;
      thisRun.words.push(word);
      followAddress();
    },
    picturePng(bytes) {
      const link = document.createElement('a');
      link.href = URL.createObjectURL(new Blob([bytes], { type: 'image/png' }));
      link.download = 'scfview-screen.png';
      document.body.append(link);
      link.click();
      link.remove();
      setTimeout(() => URL.revokeObjectURL(link.href), 10000);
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

// The first key held for the program that the PC has, or null: a key
// held before the program ran is found now, the others were at sendKey.
function takeKey(thisRun) {
  while (thisRun.keys.length > 0) {
    const held = thisRun.keys.shift();
    const key = held.description ? pcKeyOf(held.description, thisRun) : held.key;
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
// given before the program runs wait for it. The page's keyboard, its
// on-screen keys and a swipe all come here.
export function sendKey(description) {
  if (!run || run.done) return false;
  if (!run.ready) {
    run.keys.push({ description });
  } else {
    const key = pcKeyOf(description);
    if (key === null) return false;
    run.keys.push({ key });
  }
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
  shown();
  if (thisRun.errors.length > 0) showProblem(thisRun.errors.join('\n'));
  $('exit-code').textContent = endingOf(code);
  $('ended').hidden = false;
  showText('explanation', code === 100
    ? fileTrouble(thisRun.module, sprite.name) : '');
  document.body.dataset.exitCode = String(code);
  closeUp.hide();
  setState('ended');
  // The program has quit: back to the page, with its exit code and button.
  if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
  if (document.activeElement === canvas || document.activeElement === document.body) {
    $('run-again').focus();
  }
}

async function start() {
  // keys: the keys given to the program, not yet read (each the PC's key,
  // or, given before the program ran, the browser's description); module: its
  // instance, ready once it runs; words: the key script's words of the keys
  // it has read, for the address.
  const thisRun = {
    keys: [], wake: null, done: false, errors: [], square: false, pending: null, area: null,
    words: [], unlinkable: false, module: null, ready: false,
  };
  run = thisRun;
  waits = 0;
  ++runs;
  showProblem('');
  showText('explanation', '');
  $('ended').hidden = true;
  $('text-screen').textContent = '';
  delete document.body.dataset.exitCode;
  setState('running');
  // The address and the keys to the picture; at the first run once it is
  // drawn, since focusing lays the page out and a new address is the
  // browser's to note.
  if (firstShown) {
    followAddress();
    canvas.focus();
  }
  // For the painter's Paint button (paint.js): the file this run shows.
  document.dispatchEvent(new CustomEvent('scfview-run', { detail: sprite }));
  const [compiled, { default: createScfview }] = await Promise.all([compiledProgram(), glue]);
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
    shown();
  }
}

// -- the sprite file ------------------------------------------------------

function sampleNames() {
  return [...$('sample').options].filter((o) => o.value).map((o) => o.value);
}

// run: false while the painter opens first (paint.js): the sample is then
// the file the viewer shows when it is asked to.
async function useSample(name, note = '', run = true) {
  const response = await fetch(`samples/${encodeURIComponent(name)}`);
  // A site without the sample: the program then finds no test.SCF and says so.
  sprite = response.ok ? { name, bytes: new Uint8Array(await response.arrayBuffer()), sample: name }
                       : { name: '', bytes: null, sample: name };
  $('sample').value = name;
  $('your-file').hidden = true;
  $('sprite-name').textContent =
    note + (response.ok ? `Showing the sample ${name}` : 'No sprite file');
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
  sprite = { name: file.name, bytes, sample: null };
  const yours = $('your-file');
  yours.textContent = `your file (${file.name})`;
  yours.hidden = false;
  $('sample').value = '';
  $('sprite-name').textContent = `Showing your file ${file.name} (${bytes.length} bytes) as test.SCF`;
  start();
}

// -- the address ----------------------------------------------------------

// The address always gives what is shown: the sample and every key the
// program has taken, after those the address itself typed.
function followAddress() {
  if (!run) return;
  const query = queryFor(openedWith, sprite.sample, run.words);
  // Only a change: each replacement is a round trip to the browser.
  if (query !== location.search || location.hash) {
    history.replaceState(null, '', query || location.pathname);
  }
  const note = sprite.sample === null
    ? 'A link cannot carry your file: it opens the sample.'
    : run.unlinkable ? 'A key typed has no word in a link: the link stops short of it.' : '';
  $('link-note').textContent = note;
}

$('copy-link').addEventListener('click', async () => {
  try {
    await navigator.clipboard.writeText(location.href);
    $('link-note').textContent = 'Link copied: it opens this screen.';
  } catch (error) {
    $('link-note').textContent = `Copy this page's address instead (${error.message})`;
  }
});

$('save-picture').addEventListener('click', () => {
  if (run && run.module) run.module._scfview_save_picture();
});

// -- keys and focus -------------------------------------------------------

// Keys for the program while the canvas has the focus; the ones the PC has
// are kept from scrolling or leaving the page. Tab (the program has no use
// for it) moves the focus, as on every page.
canvas.addEventListener('keydown', (event) => {
  if (event.key === 'Tab' && !event.ctrlKey && !event.altKey) return;
  if (sendKey(describeKey(event))) event.preventDefault();
});

// Anywhere on the picture's area gives the picture the focus.
$('monitor').addEventListener('mousedown', (event) => {
  if (event.button !== 0) return;
  event.preventDefault();
  canvas.focus();
});
$('focus-hint').addEventListener('click', () => canvas.focus());
// Enter with nothing focused gives the picture the keys.
document.addEventListener('keydown', (event) => {
  const nothing = document.activeElement === document.body || document.activeElement === null;
  if (event.key === 'Enter' && nothing && run && !run.done) {
    event.preventDefault();
    canvas.focus();
  }
});

function showFocusHint() {
  const running = run && !run.done;
  $('focus-hint').hidden = !running || document.activeElement === canvas;
}
document.addEventListener('focusin', showFocusHint);
document.addEventListener('focusout', () => setTimeout(showFocusHint));
window.addEventListener('blur', showFocusHint);
window.addEventListener('focus', showFocusHint);

// -- the other controls ---------------------------------------------------

$('run-again').addEventListener('click', () => start());
$('sample').addEventListener('change', (event) => {
  if (event.target.value) useSample(event.target.value);
});
$('sprite-file').addEventListener('change', (event) => {
  const [file] = event.target.files;
  event.target.value = '';  // choosing the same file again starts again too
  if (file) useFile(file);
});
$('closeup-on').addEventListener('change', (event) => {
  closeUpChosen = event.target.checked;
  showCloseUp();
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

// The painter says its own (paint.js) while it shows.
window.addEventListener('error', (event) => {
  if (!inPainter()) showProblem(`Page error: ${event.message}`);
});
window.addEventListener('unhandledrejection', (event) => {
  if (!inPainter()) showProblem(`Page error: ${event.reason}`);
});

// The painter's View (paint.js): its sprite file, run as a chosen file is.
document.addEventListener('scfview-view', (event) => {
  useFile(new File([event.detail.bytes], event.detail.name));
});

// ?paint and shared sprite links open the painter (paint.js); the viewer
// then only has its program and sample ready for when it is asked.
const viewerFirst = !new URLSearchParams(openedWith).has('paint') &&
                    !location.hash.startsWith('#sprite=');
if (viewerFirst) compiledProgram();
// ?sample= names the sample to show first.
const asked = new URLSearchParams(openedWith).get('sample');
if (asked === null || sampleNames().includes(asked)) {
  useSample(asked ?? $('sample').value, '', viewerFirst);
} else {
  useSample($('sample').value, `There is no sample ${asked} here. `, viewerFirst);
}
