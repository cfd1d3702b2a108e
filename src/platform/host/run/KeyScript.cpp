#include <cctype>
#include <cstdlib>
#include <string>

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

bool ParseWord(const std::string& word, KeyEvent& key) {
  for (const NamedKey& named : kNamedKeys) {
    if (word == named.word) {
      key = named.key;
      return true;
    }
  }
  // f1 .. f10
  if (word.size() >= 2 && word.size() <= 3 && word[0] == 'f' && word[1] >= '1' && word[1] <= '9') {
    int n = std::atoi(word.c_str() + 1);
    bool digitsOnly = word.size() == 2 || (word[2] >= '0' && word[2] <= '9');
    if (digitsOnly && n >= 1 && n <= 10 && std::to_string(n) == word.substr(1)) {
      key = ExtendedKey(static_cast<uint8_t>(scan::kF1 + n - 1));
      return true;
    }
  }
  if (word.size() == 1 && std::isprint(static_cast<unsigned char>(word[0]))) {
    key = CharacterKey(static_cast<uint8_t>(word[0]));
    return true;
  }
  // #N, N a decimal character code 0 to 255
  if (word.size() >= 2 && word.size() <= 4 && word[0] == '#') {
    int value = 0;
    for (size_t i = 1; i < word.size(); ++i) {
      if (!std::isdigit(static_cast<unsigned char>(word[i]))) return false;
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
  // Blanks as the C locale has them; split by hand, since a string stream
  // would set up the whole locale machinery at every start.
  const char* kBlanks = " \t\n\v\f\r";
  keys.clear();
  size_t start = script.find_first_not_of(kBlanks);
  while (start != std::string::npos) {
    size_t end = script.find_first_of(kBlanks, start);
    std::string word = script.substr(start, end == std::string::npos ? end : end - start);
    KeyEvent key{};
    if (!ParseWord(word, key)) {
      error = word;
      return false;
    }
    keys.push_back(key);
    start = end == std::string::npos ? end : script.find_first_not_of(kBlanks, end);
  }
  return true;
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
  if (std::isprint(key.code)) return std::string(1, static_cast<char>(key.code));
  return "#" + std::to_string(key.code);
}

}  // namespace host
