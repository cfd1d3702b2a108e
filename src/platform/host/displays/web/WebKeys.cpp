#include "platform/host/displays/web/WebKeys.h"

#include "platform/host/displays/Utf8.h"

namespace host {
namespace {

using Key = HostKey::Key;

struct KeyOfName {
  std::string_view name;
  Key key;
};

// The keypad's keys with Num Lock off arrive under these names too.
constexpr KeyOfName kNamedKeys[] = {
    {"Escape", Key::Escape},
    {"Enter", Key::Enter},
    {"Backspace", Key::Backspace},
    {"Tab", Key::Tab},
    {"ArrowUp", Key::Up},
    {"ArrowDown", Key::Down},
    {"ArrowLeft", Key::Left},
    {"ArrowRight", Key::Right},
    {"Home", Key::Home},
    {"End", Key::End},
    {"PageUp", Key::PageUp},
    {"PageDown", Key::PageDown},
    {"Insert", Key::Insert},
    {"Delete", Key::Delete},
    {"F1", Key::F1},
    {"F2", Key::F2},
    {"F3", Key::F3},
    {"F4", Key::F4},
    {"F5", Key::F5},
    {"F6", Key::F6},
    {"F7", Key::F7},
    {"F8", Key::F8},
    {"F9", Key::F9},
    {"F10", Key::F10},
    {"F11", Key::F11},
    {"F12", Key::F12},
    {"Pause", Key::Pause},
    {"Cancel", Key::Pause},  // Ctrl+Pause, on some systems
};

}  // namespace

std::optional<HostKey> WebKeyOf(const BrowserKey& in) {
  if (in.composing || in.key.empty()) return std::nullopt;
  HostKey key;
  key.ctrl = in.ctrl;
  key.alt = in.alt;
  // AltGr is a modifier of its own, or Ctrl+Alt where the system says so.
  key.altGraph = in.altGraph || (in.ctrl && in.alt);
  for (const KeyOfName& named : kNamedKeys) {
    if (named.name == in.key) {
      key.key = named.key;
      return key;
    }
  }
  // Any other name (Shift, Dead, Unidentified...) is no key of the PC's;
  // control characters come named, never as the key.
  size_t at = 0;
  std::optional<char32_t> c = NextCharacter(in.key, at);
  if (!c || at != in.key.size() || *c < ' ') return std::nullopt;
  key.key = Key::Character;
  key.label = *c;
  // A browser types nothing with Ctrl or Alt held, unless they are AltGr.
  if (!(in.ctrl || in.alt) || key.altGraph) key.typed = *c;
  return key;
}

}  // namespace host
