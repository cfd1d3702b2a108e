// The page's keydowns (KeyboardEvent.key with any bytes, and the modifiers)
// into host keys and on through the PC's rules. A key the page gets is a
// name it knows or one character typed; what it types is typed only where
// a browser types it; the PC gets only keys it has.
#include <fuzzer/FuzzedDataProvider.h>

#include <string>

#include "FuzzHarness.h"
#include "platform/host/displays/Utf8.h"
#include "platform/host/displays/web/WebKeys.h"

namespace {

using fuzz_support::Fail;

bool OneCharacter(const std::string& text, char32_t& c) {
  size_t at = 0;
  std::optional<char32_t> first = host::NextCharacter(text, at);
  if (!first || at != text.size()) return false;
  c = *first;
  return true;
}

bool LettersAndDigits(const std::string& text) {
  for (char c : text) {
    bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (!ok) return false;
  }
  return text.size() >= 2;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  uint8_t flags = input.ConsumeIntegral<uint8_t>();
  std::string name = input.ConsumeRemainingBytesAsString();
  host::BrowserKey in;
  in.key = name;
  in.ctrl = flags & 1;
  in.alt = flags & 2;
  in.altGraph = flags & 4;
  in.composing = flags & 8;

  std::optional<host::HostKey> key = host::WebKeyOf(in);
  if (in.composing || name.empty()) {
    if (key) Fail("no key while composing or unnamed", 0, 1);
    return 0;
  }
  char32_t c = 0;
  bool character = OneCharacter(name, c) && c >= ' ';
  if (!key) {
    if (character) Fail("a character of its own is a key", 1, 0);
    return 0;
  }
  if (key->ctrl != in.ctrl || key->alt != in.alt ||
      key->altGraph != (in.altGraph || (in.ctrl && in.alt))) {
    Fail("the modifiers as held", 1, 0);
  }
  if (key->key == host::HostKey::Key::Character) {
    if (!character || key->label != c) Fail("the character is the key's label", c, key->label);
    bool types = !(in.ctrl || in.alt) || key->altGraph;
    if (key->typed.has_value() != types || (types && *key->typed != c)) {
      Fail("typed as a browser types it", types, key->typed.has_value());
    }
  } else if (!LettersAndDigits(name)) {
    Fail("a named key's name is a word", 1, 0);
  }
  if (std::optional<host::KeyEvent> pc = host::PcKeyOf(*key)) {
    if (pc->kind == host::KeyEvent::Kind::Extended && pc->code > 0x86) {
      Fail("scan code at most 0x86", 0x86, pc->code);
    }
  }
  return 0;
}
