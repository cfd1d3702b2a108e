/*
 * Turns SDL keyboard input into the key events of a PC. TranslateKeyDown handles keys that have no
 * text, such as arrows, function keys and Ctrl with a letter, and returns an empty result for the
 * rest. Printable characters come through TranslateText instead, which converts UTF-8 to code page
 * 437. A key answered by both would be typed twice, so the two must stay apart.
 */
#include "platform/host/WindowKeys.h"

#include <iconv.h>

#include <cstring>

namespace host {
namespace {

WindowInput Key(KeyEvent key) { return {WindowInput::Kind::Key, key}; }

// The keypad's keys with Num Lock off.
bool KeypadKey(SDL_Keycode sym, uint8_t& scanCode) {
  switch (sym) {
    case SDLK_KP_8: scanCode = scan::kUp; return true;
    case SDLK_KP_2: scanCode = scan::kDown; return true;
    case SDLK_KP_4: scanCode = scan::kLeft; return true;
    case SDLK_KP_6: scanCode = scan::kRight; return true;
    case SDLK_KP_7: scanCode = scan::kHome; return true;
    case SDLK_KP_1: scanCode = scan::kEnd; return true;
    case SDLK_KP_9: scanCode = scan::kPgUp; return true;
    case SDLK_KP_3: scanCode = scan::kPgDn; return true;
    case SDLK_KP_0: scanCode = scan::kIns; return true;
    case SDLK_KP_PERIOD: scanCode = scan::kDel; return true;
    default: return false;
  }
}

// Tells the length of a UTF-8 sequence from the high bits of its first byte: 0xC3 matches the
// two-byte pattern. The result is 1 to 4, which the four-byte buffer in TranslateText relies on.
size_t Utf8Length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 1;  // not a lead byte: skipped on its own
}

}  // namespace

WindowInput TranslateKeyDown(SDL_Keycode sym, uint16_t modifiers) {
  bool ctrl = modifiers & KMOD_CTRL;
  bool alt = modifiers & KMOD_ALT;
  // Must come before the switch, which would turn Alt-Enter into a plain Enter.
  if (sym == SDLK_F11 || (alt && (sym == SDLK_RETURN || sym == SDLK_KP_ENTER))) {
    return {WindowInput::Kind::ToggleFullscreen, {}};
  }
  // Must come before the Ctrl-letter rule below, which would make Ctrl-C character 3 instead of
  // Break.
  if (ctrl && (sym == SDLK_c || sym == SDLK_PAUSE)) return Key(BreakKey());
  switch (sym) {
    case SDLK_ESCAPE: return Key(CharacterKey(27));
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Key(CharacterKey(13));
    case SDLK_BACKSPACE: return Key(CharacterKey(8));
    case SDLK_TAB: return Key(CharacterKey(9));
    case SDLK_UP: return Key(ExtendedKey(scan::kUp));
    case SDLK_DOWN: return Key(ExtendedKey(scan::kDown));
    case SDLK_LEFT: return Key(ExtendedKey(scan::kLeft));
    case SDLK_RIGHT: return Key(ExtendedKey(scan::kRight));
    case SDLK_HOME: return Key(ExtendedKey(scan::kHome));
    case SDLK_END: return Key(ExtendedKey(scan::kEnd));
    case SDLK_PAGEUP: return Key(ExtendedKey(scan::kPgUp));
    case SDLK_PAGEDOWN: return Key(ExtendedKey(scan::kPgDn));
    case SDLK_INSERT: return Key(ExtendedKey(scan::kIns));
    case SDLK_DELETE: return Key(ExtendedKey(scan::kDel));
    default: break;
  }
  // Scan codes for F1 to F10 are consecutive, so F3 is kF1 + 2.
  if (sym >= SDLK_F1 && sym <= SDLK_F10) {
    return Key(ExtendedKey(static_cast<uint8_t>(scan::kF1 + (sym - SDLK_F1))));
  }
  uint8_t keypadScan = 0;
  // With Num Lock on, the keypad digits are left to the text input.
  if (!(modifiers & KMOD_NUM) && KeypadKey(sym, keypadScan)) return Key(ExtendedKey(keypadScan));
  // Ctrl with a letter gives its control character; these have no text input.
  if (ctrl && !alt && sym >= SDLK_a && sym <= SDLK_z) {
    // Ctrl-A gives 1 and Ctrl-Z gives 26.
    return Key(CharacterKey(static_cast<uint8_t>(sym - SDLK_a + 1)));
  }
  return {};
}

void TranslateText(const char* utf8, uint16_t modifiers, std::vector<KeyEvent>& out) {
  // Alt with a letter has no character on a PC; AltGr is not Alt here.
  if ((modifiers & KMOD_ALT) && !(modifiers & KMOD_CTRL)) return;
  iconv_t toPc = iconv_open("CP437", "UTF-8");
  if (toPc == reinterpret_cast<iconv_t>(-1)) return;
  size_t length = std::strlen(utf8);
  for (size_t i = 0; i < length;) {
    size_t n = Utf8Length(static_cast<unsigned char>(utf8[i]));
    // A sequence cut off by the end of the string is dropped, so the copy below never reads past
    // it.
    if (n > length - i) break;
    char in[4];
    std::memcpy(in, utf8 + i, n);
    char pc[8];
    char* inPtr = in;
    char* outPtr = pc;
    size_t inLeft = n;
    size_t outLeft = sizeof pc;
    // Puts the converter back in its initial state, so a character that failed cannot affect the
    // next.
    iconv(toPc, nullptr, nullptr, nullptr, nullptr);
    // A character without a code page 437 form is skipped, while é (C3 A9) becomes the single byte
    // 130.
    if (iconv(toPc, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1) &&
        outPtr - pc == 1) {
      auto code = static_cast<uint8_t>(pc[0]);
      // Control codes are left to TranslateKeyDown.
      if (code >= 32 && code != 127) out.push_back(CharacterKey(code));
    }
    i += n;
  }
  iconv_close(toPc);
}

}  // namespace host
