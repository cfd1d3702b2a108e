#pragma once
// The PC keyboard's rules. Each display describes the keys it sees as a
// HostKey (which key, the modifiers held, the character typed) in its own
// terms; PcKeyOf turns that into the key the machine gets, the same way for
// every display: Escape, Enter, Backspace and Tab as their characters, the
// keys without a character as 0 and their scan code, Ctrl with a letter as
// its control character, Ctrl+C as Ctrl-Break, typed characters in code
// page 437.
#include <cstdint>
#include <optional>

#include "platform/Machine.h"

namespace host {

// A key as the machine gets it: what ReadKey returns.
using KeyEvent = machine::TypedKey;

constexpr KeyEvent CharacterKey(uint8_t code) { return {KeyEvent::Kind::Character, code}; }
constexpr KeyEvent ExtendedKey(uint8_t scan) { return {KeyEvent::Kind::Extended, scan}; }
constexpr KeyEvent BreakKey() { return {KeyEvent::Kind::Break, 0}; }

// Scan codes of the extended keys the machine knows.
namespace scan {
constexpr uint8_t kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75, kRight = 77, kEnd = 79, kDown = 80,
                  kPgDn = 81, kIns = 82, kDel = 83, kF1 = 59, kF10 = 68, kShiftTab = 15,
                  kCtrlAt = 3;
}

// A key as a display saw it.
struct HostKey {
  enum class Key : uint8_t {
    None,       // no key the display knows: only the character typed counts
    Character,  // a key with a character on it (letters, digits, space...): `label`
    Escape,
    Enter,
    Backspace,
    Tab,
    BackTab,  // what terminals send for Shift+Tab
    Up,
    Down,
    Left,
    Right,
    Home,
    End,
    PageUp,
    PageDown,
    Insert,
    Delete,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Pause,
  };
  Key key = Key::None;
  // Key::Character: the character on the key as the layout has it ('c', 'C', '1').
  char32_t label = 0;
  // The character the key typed, in Unicode, if it typed one; a terminal's
  // control characters (U+0000 to U+001F) too.
  std::optional<char32_t> typed;
  bool ctrl = false;
  bool alt = false;
  // The Ctrl and Alt held are AltGr, which types characters of its own.
  bool altGraph = false;

  bool operator==(const HostKey&) const = default;
};

constexpr HostKey NamedHostKey(HostKey::Key name) {
  HostKey key;
  key.key = name;
  return key;
}
// A key with the character on it; what it typed, if anything, is set apart.
constexpr HostKey CharacterHostKey(char32_t label) {
  HostKey key;
  key.key = HostKey::Key::Character;
  key.label = label;
  return key;
}
// Only the character typed is known.
constexpr HostKey TypedHostKey(char32_t character) {
  HostKey key;
  key.typed = character;
  return key;
}
// F1 to F12.
constexpr HostKey::Key FunctionKey(int n) {
  return static_cast<HostKey::Key>(static_cast<int>(HostKey::Key::F1) + n - 1);
}

// The key the PC gives for it, if it gives one.
std::optional<KeyEvent> PcKeyOf(const HostKey& key);

}  // namespace host
