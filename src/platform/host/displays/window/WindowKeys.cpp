/*
 * Turns SDL key-downs and committed text into the PC's key events in two steps: first a HostKey
 * with its modifiers, then PcKeyOf, which may find no PC key for it. Key-downs are looked up by
 * keycode, while text is decoded one character at a time and can give several keys. Both paths set
 * Ctrl, Alt and AltGr through WithModifiers. Nothing is remembered between calls, so the caller
 * supplies the modifiers, for text too.
 */
#include "platform/host/displays/window/WindowKeys.h"

#include <string_view>

#include "platform/host/displays/Utf8.h"

namespace host {
namespace {

using Key = HostKey::Key;

struct KeyOfSym {
  SDL_Keycode sym;
  Key key;
};

constexpr KeyOfSym kNamedKeys[] = {
    {SDLK_ESCAPE, Key::Escape},
    {SDLK_RETURN, Key::Enter},
    {SDLK_KP_ENTER, Key::Enter},
    {SDLK_BACKSPACE, Key::Backspace},
    {SDLK_TAB, Key::Tab},
    {SDLK_UP, Key::Up},
    {SDLK_DOWN, Key::Down},
    {SDLK_LEFT, Key::Left},
    {SDLK_RIGHT, Key::Right},
    {SDLK_HOME, Key::Home},
    {SDLK_END, Key::End},
    {SDLK_PAGEUP, Key::PageUp},
    {SDLK_PAGEDOWN, Key::PageDown},
    {SDLK_INSERT, Key::Insert},
    {SDLK_DELETE, Key::Delete},
    {SDLK_F1, Key::F1},
    {SDLK_F2, Key::F2},
    {SDLK_F3, Key::F3},
    {SDLK_F4, Key::F4},
    {SDLK_F5, Key::F5},
    {SDLK_F6, Key::F6},
    {SDLK_F7, Key::F7},
    {SDLK_F8, Key::F8},
    {SDLK_F9, Key::F9},
    {SDLK_F10, Key::F10},
    {SDLK_F11, Key::F11},
    {SDLK_F12, Key::F12},
    {SDLK_PAUSE, Key::Pause},
};

// The keypad's keys with Num Lock off (with it on they type digits).
constexpr KeyOfSym kKeypadKeys[] = {
    {SDLK_KP_8, Key::Up},          {SDLK_KP_2, Key::Down},     {SDLK_KP_4, Key::Left},
    {SDLK_KP_6, Key::Right},       {SDLK_KP_7, Key::Home},     {SDLK_KP_1, Key::End},
    {SDLK_KP_9, Key::PageUp},      {SDLK_KP_3, Key::PageDown}, {SDLK_KP_0, Key::Insert},
    {SDLK_KP_PERIOD, Key::Delete},
};

template <size_t N>
std::optional<Key> Find(const KeyOfSym (&table)[N], SDL_Keycode sym) {
  for (const KeyOfSym& entry : table) {
    if (entry.sym == sym) return entry.key;
  }
  return std::nullopt;
}

HostKey WithModifiers(HostKey key, uint16_t modifiers) {
  key.ctrl = modifiers & KMOD_CTRL;
  key.alt = modifiers & KMOD_ALT;
  // SDL's AltGr is its own modifier; Ctrl+Alt is AltGr on some systems.
  key.altGraph = key.ctrl && key.alt;
  return key;
}

}  // namespace

std::optional<HostKey> WindowKeyOf(SDL_Keycode sym, uint16_t modifiers) {
  std::optional<Key> key = Find(kNamedKeys, sym);
  // With Num Lock on this table is skipped. The keypad codes carry SDLK_SCANCODE_MASK and so fail
  // the character test below: SDLK_KP_8 then gives no key here.
  if (!key && !(modifiers & KMOD_NUM)) key = Find(kKeypadKeys, sym);
  if (key) return WithModifiers(NamedHostKey(*key), modifiers);
  // The keys with a character have it as their keycode.
  if (sym >= ' ' && !(sym & SDLK_SCANCODE_MASK)) {
    return WithModifiers(CharacterHostKey(static_cast<char32_t>(sym)), modifiers);
  }
  return std::nullopt;
}

void WindowTypedKeys(const char* utf8, uint16_t modifiers, std::vector<HostKey>& out) {
  std::string_view text(utf8);
  // The loop has no step of its own: NextCharacter moves at forward, and must do so on malformed
  // bytes too, or this would never end.
  for (size_t at = 0; at < text.size();) {
    std::optional<char32_t> c = NextCharacter(text, at);
    // An input method may commit a control character with its text; it is
    // no key of the keyboard's.
    if (c && *c >= ' ') out.push_back(WithModifiers(TypedHostKey(*c), modifiers));
  }
}

WindowInput TranslateKeyDown(SDL_Keycode sym, uint16_t modifiers) {
  bool alt = modifiers & KMOD_ALT;
  // Tested before the tables, which also hold F11 and both Enters: F11 never reaches the PC from
  // here, and Enter does so only without Alt.
  if (sym == SDLK_F11 || (alt && (sym == SDLK_RETURN || sym == SDLK_KP_ENTER))) {
    return {WindowInput::Kind::ToggleFullscreen, {}};
  }
  std::optional<HostKey> key = WindowKeyOf(sym, modifiers);
  std::optional<KeyEvent> pc = key ? PcKeyOf(*key) : std::nullopt;
  if (!pc) return {};
  return {WindowInput::Kind::Key, *pc};
}

void TranslateText(const char* utf8, uint16_t modifiers, std::vector<KeyEvent>& out) {
  std::vector<HostKey> keys;
  WindowTypedKeys(utf8, modifiers, keys);
  // Appends in typing order and leaves what out already holds; a character without a PC key is
  // skipped, the rest still follow.
  for (const HostKey& key : keys) {
    if (std::optional<KeyEvent> pc = PcKeyOf(key)) out.push_back(*pc);
  }
}

}  // namespace host
