#include <string>
#include <string_view>

#include "platform/host/run/Settings.h"

namespace host {
namespace {

struct NamedKey {
  const char* word;
  KeyEvent key;
};

constexpr NamedKey kNamedKeys[] = {
    {"right", ExtendedKey(scan::kRight)},
    {"left", ExtendedKey(scan::kLeft)},
    {"up", ExtendedKey(scan::kUp)},
    {"down", ExtendedKey(scan::kDown)},
    {"home", ExtendedKey(scan::kHome)},
    {"end", ExtendedKey(scan::kEnd)},
    {"pgup", ExtendedKey(scan::kPgUp)},
    {"pgdn", ExtendedKey(scan::kPgDn)},
    {"ins", ExtendedKey(scan::kIns)},
    {"del", ExtendedKey(scan::kDel)},
    {"esc", CharacterKey(27)},
    {"enter", CharacterKey(13)},
    {"tab", CharacterKey(9)},
    {"backspace", CharacterKey(8)},
    {"space", CharacterKey(32)},
    {"break", BreakKey()},
};

// The C locale's classes, tested inline: the script is read at every start,
// and the library's tables would be one more page to fault in.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsPrintable(unsigned char c) { return c >= 0x20 && c < 0x7F; }
// Split by hand: a string stream would set up the whole locale machinery.
bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool ParseWord(std::string_view word, KeyEvent& key) {
  if (word.size() == 1) {  // no named key is one character long
    if (!IsPrintable(static_cast<unsigned char>(word[0]))) return false;
    key = CharacterKey(static_cast<uint8_t>(word[0]));
    return true;
  }
  for (const NamedKey& named : kNamedKeys) {
    if (word == named.word) {
      key = named.key;
      return true;
    }
  }
  // f1 .. f10, written plainly
  if (word.size() >= 2 && word.size() <= 3 && word[0] == 'f' && word[1] >= '1' && word[1] <= '9') {
    int n = word.size() == 2 ? word[1] - '0' : word[1] == '1' && word[2] == '0' ? 10 : 0;
    if (n == 0) return false;
    key = ExtendedKey(static_cast<uint8_t>(scan::kF1 + n - 1));
    return true;
  }
  // #N, N a decimal character code 0 to 255
  if (word.size() >= 2 && word.size() <= 4 && word[0] == '#') {
    int value = 0;
    for (size_t i = 1; i < word.size(); ++i) {
      if (!IsDigit(word[i])) return false;
      value = value * 10 + (word[i] - '0');
    }
    if (value > 255) return false;
    key = CharacterKey(static_cast<uint8_t>(value));
    return true;
  }
  return false;
}

}  // namespace

bool ParseKeyScript(const std::string& script, std::vector<KeyEvent>& keys, std::string& error) {
  keys.clear();
  size_t end = 0;
  while (true) {
    size_t start = end;
    while (start < script.size() && IsBlank(script[start])) ++start;
    if (start == script.size()) return true;
    end = start;
    while (end < script.size() && !IsBlank(script[end])) ++end;
    std::string_view word(script.data() + start, end - start);
    KeyEvent key{};
    if (!ParseWord(word, key)) {
      error = word;
      return false;
    }
    keys.push_back(key);
  }
}

std::string KeyScriptWord(const KeyEvent& key) {
  for (const NamedKey& named : kNamedKeys) {
    if (named.key.kind == key.kind && named.key.code == key.code) return named.word;
  }
  if (key.kind == KeyEvent::Kind::Extended) {
    if (key.code >= scan::kF1 && key.code <= scan::kF10) {
      return "f" + std::to_string(key.code - scan::kF1 + 1);
    }
    return "";
  }
  if (IsPrintable(key.code)) return std::string(1, static_cast<char>(key.code));
  return "#" + std::to_string(key.code);
}

}  // namespace host
