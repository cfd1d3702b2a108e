#pragma once
// A setting read from the environment, as one row: its name, the kind of
// value it takes, its default and its --help line. The machine's settings
// (run/Settings.cpp) and each display's (in its table entry) are rows; the
// checks at start, the refusals' texts and --help are all made from them.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace host {

enum class SettingKind : uint8_t {
  Number,  // decimal digits: in [low, high], or any count up to kMostDigits when high is 0
  Word,    // one of the row's words; its value is its place among them
  Path,    // a path, not empty
  Text,    // any text
};

// The most digits an unbounded number takes: far past any memory, and
// short of the 64-bit limit.
constexpr size_t kMostDigits = 18;

struct SettingRow {
  const char* name;  // the environment variable
  SettingKind kind;
  // Number: the values taken; high 0 for no bound but kMostDigits. A number
  // with a bound is written plainly ("8", not "08"), as --help names it.
  int low = 0;
  int high = 0;
  // Word: the words, or a function naming them where they depend on the build.
  std::span<const char* const> words = {};
  std::vector<std::string> (*wordsOf)() = nullptr;
  // What is accepted where the kind does not say it (an unbounded number, a
  // path, text), for a refusal: "accepted: " and this.
  const char* accepted = nullptr;
  // The value when it is not set, written as given ("2"); nullptr: none.
  const char* fallback = nullptr;
  // --help's values column where it is not the accepted values, and its
  // default where there is no default value ("no limit").
  const char* help = nullptr;
  const char* helpDefault = nullptr;
  // A check of the row's own, made before the kind's so that it may refuse
  // with a reason of its own what the kind refuses too (a display this build
  // has not got): false with the refusal after "not accepted; ", or with
  // none for "accepted: ...".
  bool (*check)(const SettingRow& row, const std::string& value, std::string& refusal) = nullptr;
};

// The words a Word row takes.
std::vector<std::string> WordsOf(const SettingRow& row);

// The values as a refusal and --help name them: "1 to 8", "4:3, square".
std::string AcceptedValues(const SettingRow& row);

// "NAME=VALUE: not accepted; WHY", the value shown safely, the name as
// NameSettingsAs gives it (the web page names its address's parameter).
std::string Refusal(const SettingRow& row, const std::string& value, const std::string& why);
void NameSettingsAs(std::string (*nameOf)(const char* name));

// The row's own check, then the kind's: false with the whole refusal in
// error; value is the number or the word's place.
bool CheckSetting(const SettingRow& row, const std::string& text, int& value, std::string& error);

// "  NAME   VALUES   (DEFAULT)", in --help's columns; readers ("window: ")
// goes before the values.
std::string HelpLine(const SettingRow& row, const std::string& readers = "");

// The values given at start, each checked; a row not given has its default.
class SettingValues {
 public:
  // The number, or the word's place among the words (an unbounded number
  // is read as Text).
  int Get(const SettingRow& row) const;
  // The text as given, else the default; nullopt when there is neither.
  std::optional<std::string> Text(const SettingRow& row) const;
  void Set(const SettingRow& row, const std::string& text, int value);

 private:
  struct Given {
    const SettingRow* row;
    std::string text;
    int value;
  };
  const Given* Find(const SettingRow& row) const;
  std::vector<Given> given_;
};

// Reads each row from getValue (nullptr: not set) into values, in order
// but path rows last, since a path's check may create what it names; a row given that unusable
// refuses (with the reason) is refused before its value is looked at. False with the first refusal
// in error.
using EnvLookup = const char* (*)(const char* name);
bool ReadSettingRows(std::span<const SettingRow* const> rows, SettingValues& values,
                     std::string& error, EnvLookup getValue,
                     bool (*unusable)(const SettingRow& row, std::string& why) = nullptr);
// The same from values of any bytes (nullopt: not set); a NUL among them is
// refused as any other byte no value takes.
using SettingLookup = std::function<std::optional<std::string>(const char* name)>;
bool ReadSettingRows(std::span<const SettingRow* const> rows, SettingValues& values,
                     std::string& error, const SettingLookup& getValue,
                     bool (*unusable)(const SettingRow& row, std::string& why) = nullptr);
// An environment lookup as a SettingLookup.
SettingLookup LookUpEnvironment(EnvLookup getValue);

}  // namespace host
