// Keys of the page as a PC keyboard gives them to the machine, as the window
// display does: typed characters as themselves in code page 437 (so Shift and
// the keyboard layout count), Escape, Enter, Backspace, Tab as their
// characters, the keys without a character as 0 and their scan code, Ctrl with
// a letter as its control character, Ctrl+C and Ctrl+Break as Ctrl-Break.

// The kinds of key as the machine's web display numbers them (kind * 256 + code).
export const CHARACTER = 0;
export const EXTENDED = 1;
export const BREAK = 2;

const CHARACTER_KEYS = { Escape: 27, Enter: 13, Backspace: 8, Tab: 9 };

// Scan codes; the keypad's keys with Num Lock off arrive under these names too.
const EXTENDED_KEYS = {
  Home: 71, ArrowUp: 72, PageUp: 73, ArrowLeft: 75, ArrowRight: 77, End: 79,
  ArrowDown: 80, PageDown: 81, Insert: 82, Delete: 83,
  F1: 59, F2: 60, F3: 61, F4: 62, F5: 63, F6: 64, F7: 65, F8: 66, F9: 67, F10: 68,
};

// Code page 437 from 128 to 255; below that it is ASCII.
export const CP437_HIGH =
  'ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00a0';

// The code page 437 code of one typed character, or null when it has none.
export function cp437Code(character) {
  const unicode = character.codePointAt(0);
  if (unicode >= 32 && unicode < 127) return unicode;
  const index = CP437_HIGH.indexOf(character);
  return index < 0 ? null : 128 + index;
}

// The machine's key for a keydown event, or null for a key the PC has not
// (which the page then leaves to the browser).
export function pcKeyOf(event) {
  const { key, ctrlKey: ctrl, altKey: alt } = event;
  if (event.isComposing || key === 'Dead' || key === 'Process') return null;
  if (ctrl && (key === 'c' || key === 'C' || key === 'Pause' || key === 'Cancel')) {
    return BREAK << 8;
  }
  if (key in CHARACTER_KEYS) return CHARACTER_KEYS[key];
  if (key in EXTENDED_KEYS) return (EXTENDED << 8) | EXTENDED_KEYS[key];
  if (ctrl && !alt && /^[a-zA-Z]$/.test(key)) return key.toLowerCase().charCodeAt(0) - 96;
  if ([...key].length !== 1) return null;  // a named key: Shift, F11, AudioVolumeUp...
  // Alt with a key has no character on a PC; AltGr (Ctrl+Alt on some systems) has.
  const altGraph = event.getModifierState('AltGraph') || (ctrl && alt);
  if ((alt || ctrl) && !altGraph) return null;
  const code = cp437Code(key);
  return code === null ? null : (CHARACTER << 8) | code;
}
