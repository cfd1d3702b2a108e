#include "platform/host/displays/window/WindowKeys.h"

#include <iconv.h>

#include <cstring>

namespace host {
namespace {

WindowInput Key(KeyEvent key) { return {WindowInput::Kind::Key, key}; }

struct KeyOfSym {
  SDL_Keycode sym;
  KeyEvent key;
};

// Keys without a character, whatever the modifiers.
constexpr KeyOfSym kPlainKeys[] = {
    {SDLK_ESCAPE, CharacterKey(27)},
    {SDLK_RETURN, CharacterKey(13)},
    {SDLK_KP_ENTER, CharacterKey(13)},
    {SDLK_BACKSPACE, CharacterKey(8)},
    {SDLK_TAB, CharacterKey(9)},
    {SDLK_UP, ExtendedKey(scan::kUp)},
    {SDLK_DOWN, ExtendedKey(scan::kDown)},
    {SDLK_LEFT, ExtendedKey(scan::kLeft)},
    {SDLK_RIGHT, ExtendedKey(scan::kRight)},
    {SDLK_HOME, ExtendedKey(scan::kHome)},
    {SDLK_END, ExtendedKey(scan::kEnd)},
    {SDLK_PAGEUP, ExtendedKey(scan::kPgUp)},
    {SDLK_PAGEDOWN, ExtendedKey(scan::kPgDn)},
    {SDLK_INSERT, ExtendedKey(scan::kIns)},
    {SDLK_DELETE, ExtendedKey(scan::kDel)},
};

// The keypad's keys with Num Lock off (with it on they type digits).
constexpr KeyOfSym kKeypadKeys[] = {
    {SDLK_KP_8, ExtendedKey(scan::kUp)},   {SDLK_KP_2, ExtendedKey(scan::kDown)},
    {SDLK_KP_4, ExtendedKey(scan::kLeft)}, {SDLK_KP_6, ExtendedKey(scan::kRight)},
    {SDLK_KP_7, ExtendedKey(scan::kHome)}, {SDLK_KP_1, ExtendedKey(scan::kEnd)},
    {SDLK_KP_9, ExtendedKey(scan::kPgUp)}, {SDLK_KP_3, ExtendedKey(scan::kPgDn)},
    {SDLK_KP_0, ExtendedKey(scan::kIns)},  {SDLK_KP_PERIOD, ExtendedKey(scan::kDel)},
};

template <size_t N>
bool Find(const KeyOfSym (&table)[N], SDL_Keycode sym, KeyEvent& key) {
  for (const KeyOfSym& entry : table) {
    if (entry.sym == sym) {
      key = entry.key;
      return true;
    }
  }
  return false;
}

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
  if (sym == SDLK_F11 || (alt && (sym == SDLK_RETURN || sym == SDLK_KP_ENTER))) {
    return {WindowInput::Kind::ToggleFullscreen, {}};
  }
  if (ctrl && (sym == SDLK_c || sym == SDLK_PAUSE)) return Key(BreakKey());
  KeyEvent key{};
  if (Find(kPlainKeys, sym, key)) return Key(key);
  if (sym >= SDLK_F1 && sym <= SDLK_F10) {
    return Key(ExtendedKey(static_cast<uint8_t>(scan::kF1 + (sym - SDLK_F1))));
  }
  if (!(modifiers & KMOD_NUM) && Find(kKeypadKeys, sym, key)) return Key(key);
  // Ctrl with a letter gives its control character; these have no text input.
  if (ctrl && !alt && sym >= SDLK_a && sym <= SDLK_z) {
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
    if (n > length - i) break;
    char in[4];
    std::memcpy(in, utf8 + i, n);
    char pc[8];
    char* inPtr = in;
    char* outPtr = pc;
    size_t inLeft = n;
    size_t outLeft = sizeof pc;
    iconv(toPc, nullptr, nullptr, nullptr, nullptr);
    if (iconv(toPc, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1) &&
        outPtr - pc == 1) {
      auto code = static_cast<uint8_t>(pc[0]);
      if (code >= 32 && code != 127) out.push_back(CharacterKey(code));
    }
    i += n;
  }
  iconv_close(toPc);
}

}  // namespace host
