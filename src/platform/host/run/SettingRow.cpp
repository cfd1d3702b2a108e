#include "platform/host/run/SettingRow.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/host/files/Quoted.h"

namespace host {
namespace {

bool AllDigits(const std::string& text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool CheckNumber(const SettingRow& row, const std::string& text, int& value, std::string& error) {
  std::string accepted = "accepted: " + AcceptedValues(row);
  if (!AllDigits(text)) {
    error = Refusal(row, text, accepted);
    return false;
  }
  if (row.high == 0) {
    if (text.size() > kMostDigits) {
      error = Refusal(row, text,
                      "too large; " + accepted + ", at most " + std::string(kMostDigits, '9'));
      return false;
    }
    return true;
  }
  // Past nine digits it is out of any int range; a leading zero is not the plain form.
  bool plain = text.size() <= 9 && (text.size() == 1 || text[0] != '0');
  int number = plain ? std::atoi(text.c_str()) : 0;
  if (!plain || number < row.low || number > row.high) {
    error = Refusal(row, text, accepted);
    return false;
  }
  value = number;
  return true;
}

bool CheckByKind(const SettingRow& row, const std::string& text, int& value, std::string& error);

bool OwnCheck(const SettingRow& row, const std::string& text, std::string& error) {
  std::string refusal;
  if (row.check == nullptr || row.check(row, text, refusal)) return true;
  error = Refusal(row, text, refusal.empty() ? "accepted: " + AcceptedValues(row) : refusal);
  return false;
}

}  // namespace

std::vector<std::string> WordsOf(const SettingRow& row) {
  if (row.wordsOf != nullptr) return row.wordsOf();
  return {row.words.begin(), row.words.end()};
}

std::string AcceptedValues(const SettingRow& row) {
  if (row.kind == SettingKind::Number && row.high != 0) {
    return std::to_string(row.low) + " to " + std::to_string(row.high);
  }
  if (row.kind != SettingKind::Word) return row.accepted != nullptr ? row.accepted : "";
  std::string words;
  for (const std::string& word : WordsOf(row)) words += (words.empty() ? "" : ", ") + word;
  return words;
}

namespace {
std::string (*g_nameOf)(const char* name) = nullptr;
}  // namespace

void NameSettingsAs(std::string (*nameOf)(const char* name)) { g_nameOf = nameOf; }

std::string Refusal(const SettingRow& row, const std::string& value, const std::string& why) {
  std::string name = g_nameOf != nullptr ? g_nameOf(row.name) : std::string(row.name);
  return name + "=" + Shown(value) + ": not accepted; " + why;
}

namespace {

// The word's place among the row's words, or -1. A fixed list is looked
// through as it stands, with no copy of it made, at every start.
int WordPlace(const SettingRow& row, const std::string& text) {
  if (row.wordsOf == nullptr) {
    auto found = std::find(row.words.begin(), row.words.end(), std::string_view(text));
    return found != row.words.end() ? static_cast<int>(found - row.words.begin()) : -1;
  }
  std::vector<std::string> words = row.wordsOf();
  auto found = std::find(words.begin(), words.end(), text);
  return found != words.end() ? static_cast<int>(found - words.begin()) : -1;
}

// The kind's check alone.
bool CheckByKind(const SettingRow& row, const std::string& text, int& value, std::string& error) {
  value = 0;
  switch (row.kind) {
    case SettingKind::Number:
      return CheckNumber(row, text, value, error);
    case SettingKind::Word:
      if (int place = WordPlace(row, text); place >= 0) {
        value = place;
        return true;
      }
      break;
    case SettingKind::Path:
      if (!text.empty()) return true;
      break;
    case SettingKind::Text:
      return true;
  }
  error = Refusal(row, text, "accepted: " + AcceptedValues(row));
  return false;
}

}  // namespace

bool CheckSetting(const SettingRow& row, const std::string& text, int& value, std::string& error) {
  return OwnCheck(row, text, error) && CheckByKind(row, text, value, error);
}

std::string HelpLine(const SettingRow& row, const std::string& readers) {
  std::string line = "  " + std::string(row.name);
  line.append(line.size() < 20 ? 20 - line.size() : 1, ' ');
  line += readers + (row.help != nullptr ? std::string(row.help) : AcceptedValues(row));
  const char* shownDefault = row.fallback != nullptr ? row.fallback : row.helpDefault;
  if (shownDefault != nullptr) {
    line.append(line.size() < 55 ? 55 - line.size() : 1, ' ');
    line += "(" + std::string(shownDefault) + ")";
  }
  return line + "\n";
}

int SettingValues::Get(const SettingRow& row) const {
  if (const Given* given = Find(row)) return given->value;
  int value = 0;
  std::string unused;
  if (row.fallback != nullptr) CheckByKind(row, row.fallback, value, unused);
  return value;
}

std::optional<std::string> SettingValues::Text(const SettingRow& row) const {
  if (const Given* given = Find(row)) return given->text;
  if (row.fallback != nullptr) return row.fallback;
  return std::nullopt;
}

void SettingValues::Set(const SettingRow& row, const std::string& text, int value) {
  for (Given& given : given_) {
    if (given.row == &row) {
      given = {&row, text, value};
      return;
    }
  }
  given_.push_back({&row, text, value});
}

const SettingValues::Given* SettingValues::Find(const SettingRow& row) const {
  for (const Given& given : given_) {
    if (given.row == &row) return &given;
  }
  return nullptr;
}

SettingLookup LookUpEnvironment(EnvLookup getValue) {
  return [getValue](const char* name) -> std::optional<std::string> {
    const char* text = getValue(name);
    return text != nullptr ? std::optional<std::string>(text) : std::nullopt;
  };
}

bool ReadSettingRows(std::span<const SettingRow* const> rows, SettingValues& values,
                     std::string& error, EnvLookup getValue,
                     bool (*unusable)(const SettingRow& row, std::string& why)) {
  return ReadSettingRows(rows, values, error, LookUpEnvironment(getValue), unusable);
}

bool ReadSettingRows(std::span<const SettingRow* const> rows, SettingValues& values,
                     std::string& error, const SettingLookup& getValue,
                     bool (*unusable)(const SettingRow& row, std::string& why)) {
  std::vector<std::pair<const SettingRow*, std::string>> paths;
  auto read = [&](const SettingRow& row, const std::string& text) {
    int value = 0;
    if (!CheckSetting(row, text, value, error)) return false;
    values.Set(row, text, value);
    return true;
  };
  for (const SettingRow* row : rows) {
    std::optional<std::string> text = getValue(row->name);
    if (!text) continue;
    std::string why;
    if (unusable != nullptr && unusable(*row, why)) {
      error = Refusal(*row, *text, why);
      return false;
    }
    if (row->kind == SettingKind::Path) {
      paths.emplace_back(row, *text);
    } else if (!read(*row, *text)) {
      return false;
    }
  }
  for (const auto& [row, text] : paths) {
    if (!read(*row, text)) return false;
  }
  return true;
}

}  // namespace host
