#include "platform/host/pc/PcKeys.h"

#include "platform/host/pc/CodePage437.h"

namespace host {
namespace {

using Key = HostKey::Key;

// The named keys; each gives its key whatever the modifiers. F11 and F12
// give nothing: the keyboard service the program reads drops the keys the
// 101-key keyboard added.
std::optional<KeyEvent> NamedKeyOf(Key key) {
  switch (key) {
    case Key::None:
    case Key::Character:
    case Key::F11:
    case Key::F12:
    case Key::Pause:
      return std::nullopt;
    case Key::Escape:
      return CharacterKey(27);
    case Key::Enter:
      return CharacterKey(13);
    case Key::Backspace:
      return CharacterKey(8);
    case Key::Tab:
      return CharacterKey(9);
    case Key::BackTab:
      return ExtendedKey(scan::kShiftTab);
    case Key::Up:
      return ExtendedKey(scan::kUp);
    case Key::Down:
      return ExtendedKey(scan::kDown);
    case Key::Left:
      return ExtendedKey(scan::kLeft);
    case Key::Right:
      return ExtendedKey(scan::kRight);
    case Key::Home:
      return ExtendedKey(scan::kHome);
    case Key::End:
      return ExtendedKey(scan::kEnd);
    case Key::PageUp:
      return ExtendedKey(scan::kPgUp);
    case Key::PageDown:
      return ExtendedKey(scan::kPgDn);
    case Key::Insert:
      return ExtendedKey(scan::kIns);
    case Key::Delete:
      return ExtendedKey(scan::kDel);
    case Key::F1:
    case Key::F2:
    case Key::F3:
    case Key::F4:
    case Key::F5:
    case Key::F6:
    case Key::F7:
    case Key::F8:
    case Key::F9:
    case Key::F10:
      return ExtendedKey(
          static_cast<uint8_t>(scan::kF1 + (static_cast<int>(key) - static_cast<int>(Key::F1))));
  }
  return std::nullopt;
}

bool IsLetter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

std::optional<KeyEvent> PcKeyOf(const HostKey& key) {
  bool isC = key.key == Key::Character && (key.label == 'c' || key.label == 'C');
  if ((key.ctrl && (isC || key.key == Key::Pause)) || key.typed == U'\x03') return BreakKey();
  if (auto named = NamedKeyOf(key.key)) return named;
  if (key.ctrl && !key.alt && key.key == Key::Character && IsLetter(key.label)) {
    return CharacterKey(static_cast<uint8_t>(key.label & 0x1F));
  }
  if (!key.typed) return std::nullopt;
  // Alt with a key types nothing on a PC; AltGr does.
  if (key.alt && !key.altGraph) return std::nullopt;
  char32_t c = *key.typed;
  if (c == 0) return ExtendedKey(scan::kCtrlAt);
  if (c < 0x20) return CharacterKey(static_cast<uint8_t>(c));  // as Ctrl gives them
  std::optional<uint8_t> code = Cp437OfUnicode(c);
  if (!code || *code == 0x7F) return std::nullopt;  // DEL is typed by no key
  return CharacterKey(*code);
}

}  // namespace host
