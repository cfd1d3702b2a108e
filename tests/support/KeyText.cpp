#include "support/KeyText.h"

#include <cstdio>
#include <iterator>

namespace testing_support {
namespace {

using Key = host::HostKey::Key;

const char* const kNames[] = {
    "",      "",     "Escape", "Enter",  "Backspace", "Tab",    "BackTab", "Up",  "Down", "Left",
    "Right", "Home", "End",    "PageUp", "PageDown",  "Insert", "Delete",  "F1",  "F2",   "F3",
    "F4",    "F5",   "F6",     "F7",     "F8",        "F9",     "F10",     "F11", "F12",  "Pause"};
static_assert(std::size(kNames) == static_cast<size_t>(Key::Pause) + 1);

std::string CharacterText(char32_t c) {
  if (c >= 0x20 && c < 0x7F) return std::string("'") + static_cast<char>(c) + "'";
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
  return text;
}

}  // namespace

std::string KeyText(const std::optional<host::HostKey>& key) {
  if (!key) return "none";
  std::string text;
  auto add = [&](const std::string& part) { text += (text.empty() ? "" : " ") + part; };
  if (key->key == Key::Character) {
    add("key:" + CharacterText(key->label));
  } else if (key->key != Key::None) {
    add(kNames[static_cast<size_t>(key->key)]);
  }
  if (key->typed) add("typed:" + CharacterText(*key->typed));
  if (key->ctrl) add("ctrl");
  if (key->alt) add("alt");
  if (key->altGraph) add("altgr");
  return text;
}

std::string KeyText(const std::optional<host::KeyEvent>& key) {
  if (!key) return "none";
  switch (key->kind) {
    case host::KeyEvent::Kind::Character:
      return "c" + std::to_string(key->code);
    case host::KeyEvent::Kind::Extended:
      return "x" + std::to_string(key->code);
    case host::KeyEvent::Kind::Break:
      return "break";
  }
  return "?";
}

}  // namespace testing_support
