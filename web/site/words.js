// What the page tells a newcomer: the end of a run and what its exit code
// means, and why a sprite file was refused.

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

const PNG_SIGNATURE = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a];

// Plain words for a sprite file the program refused with exit code 100,
// or '' when its size does not explain it; a record is recordBytes long,
// as the program says.
export function fileTrouble(name, bytes, recordBytes) {
  if (!bytes) return '';
  const shown = name || 'The file';
  if (bytes.length === 0) {
    return `${shown} is empty. A sprite file holds one or more records of ${recordBytes} bytes.`;
  }
  const isPng = PNG_SIGNATURE.every((byte, i) => bytes[i] === byte);
  const whole = Math.floor(bytes.length / recordBytes);
  const over = bytes.length % recordBytes;
  if (over === 0) return '';
  const size = `${shown} is ${bytes.length} bytes: ${whole} whole record${whole === 1 ? '' : 's'} ` +
      `of ${recordBytes} bytes and ${over} bytes over, so reading the last record fails.`;
  if (isPng) {
    return `${shown} is a PNG picture, not a sprite file: its ${bytes.length} bytes are not ` +
        `a whole number of ${recordBytes}-byte records. Make a sprite file of the picture ` +
        'with scftool import PICTURE.png -o SPRITE.SCF --name "".';
  }
  return `${size} A sprite file is a whole number of ${recordBytes}-byte records.`;
}
