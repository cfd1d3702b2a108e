// What the page tells a newcomer: the end of a run and what its exit code
// means, and why a sprite file was refused (in the program's words).

const ENDINGS = {
  0: 'The program ended: Escape was pressed.',
  255: 'The program was stopped by Ctrl-Break.',
  100: 'The program stopped: it could not read the sprite file.',
  203: 'The program stopped: it ran out of memory while turning the sprite.',
  1: 'The program could not start: no graphics (the adapter is not a VGA), or no sprite file to show.',
  2: 'The program did not start: a setting in the page\'s address is not accepted.',
};

export function endingOf(code) {
  const words = ENDINGS[code] || 'The program ended.';
  return `${words} (exit code ${code})`;
}

// Why the program refused the run's sprite file (exit code 100), as the
// program says it: the same words as the painter's and scftool's, '' when
// the file's size explains nothing.
export function fileTrouble(program, name) {
  const nameBytes = new TextEncoder().encode(name);
  const nameAt = program._scfview_page_file_name(nameBytes.length);
  program.HEAPU8.set(nameBytes, nameAt);
  const at = program._scfview_page_file_trouble(nameBytes.length);
  const heap = program.HEAPU8;
  return new TextDecoder().decode(heap.subarray(at, heap.indexOf(0, at)));
}
