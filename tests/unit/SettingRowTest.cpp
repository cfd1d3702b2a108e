// The kinds of a setting's row: what each accepts, what it refuses and with
// which words, its --help line, and the order rows are read in.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/host/run/SettingRow.h"
#include "support/TestSupport.h"

using host::SettingKind;
using host::SettingRow;
using testing_support::FakeEnvironment;
using testing_support::LookUpFake;

namespace {

constexpr const char* kColours[] = {"red", "green", "blue"};
// A word's number is its place in the list, from 0, so the fallback green stands for 1.
const SettingRow kWord = {
    .name = "T_COLOUR", .kind = SettingKind::Word, .words = kColours, .fallback = "green"};
const SettingRow kNumber = {
    .name = "T_LEVEL", .kind = SettingKind::Number, .low = 2, .high = 12, .fallback = "4"};
// With no low or high given, the digits are only checked and the value reported is 0; the text is
// what a reader has to use. helpDefault appears in the help line but is no value.
const SettingRow kBytes = {.name = "T_BYTES",
                           .kind = SettingKind::Number,
                           .accepted = "a number of bytes",
                           .helpDefault = "no limit"};
// There is no fallback, so a path that is not given reads as nullopt, not as an empty text.
const SettingRow kPath = {.name = "T_FOLDER", .kind = SettingKind::Path, .accepted = "a folder"};
// A check returns false to refuse and leaves its reason in refusal, which the message then shows
// in place of the accepted values.
bool NoSpaces(const SettingRow&, const std::string& text, std::string& refusal) {
  if (text.find(' ') == std::string::npos) return true;
  refusal = "a space in it";
  return false;
}
const SettingRow kText = {.name = "T_NAME",
                          .kind = SettingKind::Text,
                          .fallback = "anon",
                          .help = "a name without spaces",
                          .check = NoSpaces};

}  // namespace

TEST(SettingRow, EachKindAcceptsItsValues) {
  // The value is a word's place or a bounded number; the other rows report 0. A number of bytes
  // may have leading zeros and up to 18 digits.
  const struct {
    const SettingRow& row;
    const char* text;
    int value;
  } accepted[] = {
      {kWord, "red", 0},
      {kWord, "blue", 2},
      {kNumber, "2", 2},
      {kNumber, "12", 12},
      {kBytes, "0", 0},
      {kBytes, "000123", 0},
      {kBytes, "999999999999999999", 0},
      {kPath, "/tmp/a b", 0},
      {kPath, "relative", 0},
      {kText, "", 0},
      {kText, "x", 0},
  };
  for (const auto& [row, text, value] : accepted) {
    // Starting from -1 shows that an expected 0 was really written by the check.
    int got = -1;
    std::string error;
    EXPECT_TRUE(host::CheckSetting(row, text, got, error))
        << row.name << "=" << text << ": " << error;
    EXPECT_EQ(got, value) << row.name << "=" << text;
  }
}

TEST(SettingRow, EachBadValueIsRefusedWithItsMessage) {
  // A bounded number must be in its plain form, so 04 and +4 are refused though 4 is in range.
  // Words must match in case. In the last row the escape character is quoted and spelled as \x1B,
  // so the message itself holds no control character.
  const struct {
    const SettingRow& row;
    const char* text;
    const char* message;
  } refused[] = {
      {kWord, "Red", "T_COLOUR=Red: not accepted; accepted: red, green, blue"},
      {kWord, "", "T_COLOUR=: not accepted; accepted: red, green, blue"},
      {kNumber, "1", "T_LEVEL=1: not accepted; accepted: 2 to 12"},
      {kNumber, "13", "T_LEVEL=13: not accepted; accepted: 2 to 12"},
      {kNumber, "04", "T_LEVEL=04: not accepted; accepted: 2 to 12"},
      {kNumber, "+4", "T_LEVEL=+4: not accepted; accepted: 2 to 12"},
      {kNumber, "99999999999", "T_LEVEL=99999999999: not accepted; accepted: 2 to 12"},
      {kNumber, "", "T_LEVEL=: not accepted; accepted: 2 to 12"},
      {kBytes, "12k", "T_BYTES=12k: not accepted; accepted: a number of bytes"},
      {kBytes, "-1", "T_BYTES=-1: not accepted; accepted: a number of bytes"},
      {kBytes, "1234567890123456789",
       "T_BYTES=1234567890123456789: not accepted; too large; accepted: a number of bytes, at "
       "most 999999999999999999"},
      {kPath, "", "T_FOLDER=: not accepted; accepted: a folder"},
      {kText, "a b", "T_NAME=a b: not accepted; a space in it"},
      {kWord, "\x1b[2J", "T_COLOUR=\"\\x1B[2J\": not accepted; accepted: red, green, blue"},
  };
  for (const auto& [row, text, message] : refused) {
    int value = 0;
    std::string error;
    EXPECT_FALSE(host::CheckSetting(row, text, value, error)) << row.name << "=" << text;
    // The whole message is compared: the name and value first, then the reason or what is
    // accepted.
    EXPECT_EQ(error, message);
  }
}

TEST(SettingRow, HelpLinesKeepTheirColumns) {
  EXPECT_EQ(host::HelpLine(kWord),
            "  T_COLOUR          red, green, blue                   (green)\n");
  // The text passed in goes before the description and takes up part of its column, so the default
  // still lines up.
  EXPECT_EQ(host::HelpLine(kNumber, "window: "),
            "  T_LEVEL           window: 2 to 12                    (4)\n");
  EXPECT_EQ(host::HelpLine(kBytes),
            "  T_BYTES           a number of bytes                  (no limit)\n");
  // A row without a default ends right after its description, with no padding.
  EXPECT_EQ(host::HelpLine(kPath), "  T_FOLDER          a folder\n");
  // A row's help text is shown where it has one; the rows above fall back on their accepted
  // values.
  EXPECT_EQ(host::HelpLine(kText),
            "  T_NAME            a name without spaces              (anon)\n");
}

TEST(SettingRow, ValuesNotGivenAreTheDefaults) {
  host::SettingValues values;
  // The fallbacks are texts, yet Get returns them as numbers: green as 1 and "4" as 4.
  EXPECT_EQ(values.Get(kWord), 1);
  EXPECT_EQ(values.Get(kNumber), 4);
  EXPECT_EQ(values.Text(kText), "anon");
  EXPECT_EQ(values.Text(kPath), std::nullopt);
  EXPECT_EQ(values.Text(kBytes), std::nullopt);
  // Set takes the text and its number together, so Text and Get each give back their own part.
  values.Set(kWord, "blue", 2);
  values.Set(kPath, "/srv", 0);
  EXPECT_EQ(values.Get(kWord), 2);
  EXPECT_EQ(values.Text(kWord), "blue");
  EXPECT_EQ(values.Text(kPath), "/srv");
}

// A path's check may create what it names: it comes after every other row,
// so a bad value anywhere stops the run before anything is made.
int g_pathChecks = 0;
// Accepts any path and only counts the calls, so a test can see whether and how often the check
// ran.
bool Counted(const SettingRow&, const std::string&, std::string&) {
  ++g_pathChecks;
  return true;
}
const SettingRow kMadePath = {.name = "T_MADE", .kind = SettingKind::Path, .check = Counted};

TEST(SettingRow, PathsAreCheckedAfterEveryOtherRow) {
  // The path is listed first on purpose: checked in list order, it would run before the bad
  // T_LEVEL is reached.
  const SettingRow* const rows[] = {&kMadePath, &kWord, &kNumber};
  host::SettingValues values;
  std::string error;
  // The counter is a global that outlives a test, so it is set back before it is compared.
  g_pathChecks = 0;
  // The whole map is replaced, so nothing set by another test is read here.
  FakeEnvironment() = {{"T_MADE", "/tmp/x"}, {"T_COLOUR", "blue"}, {"T_LEVEL", "1"}};
  EXPECT_FALSE(host::ReadSettingRows(rows, values, error, LookUpFake));
  EXPECT_EQ(error, "T_LEVEL=1: not accepted; accepted: 2 to 12");
  EXPECT_EQ(g_pathChecks, 0);
  // Only the bad value changes; now all the rows pass and the path's check runs exactly once.
  FakeEnvironment()["T_LEVEL"] = "3";
  ASSERT_TRUE(host::ReadSettingRows(rows, values, error, LookUpFake)) << error;
  EXPECT_EQ(g_pathChecks, 1);
  EXPECT_EQ(values.Text(kMadePath), "/tmp/x");
  EXPECT_EQ(values.Get(kNumber), 3);
}

// A row the run cannot use (a display this build has not got) is refused
// for that, whatever its value; rows not given are never refused.
TEST(SettingRow, AnUnusableRowIsRefusedBeforeItsValue) {
  const SettingRow* const rows[] = {&kWord, &kNumber};
  // The row is known by its address. The reason is filled in for usable rows too, but it counts
  // only when true is returned.
  auto unusable = [](const SettingRow& row, std::string& why) {
    why = "nothing reads it";
    return &row == &kNumber;
  };
  host::SettingValues values;
  std::string error;
  // T_LEVEL is unusable here but not given, so the read succeeds.
  FakeEnvironment() = {{"T_COLOUR", "red"}};
  EXPECT_TRUE(host::ReadSettingRows(rows, values, error, LookUpFake, unusable)) << error;
  // 0 is also outside 2 to 12, so the message shows which of the two reasons comes first.
  FakeEnvironment() = {{"T_LEVEL", "0"}};
  EXPECT_FALSE(host::ReadSettingRows(rows, values, error, LookUpFake, unusable));
  EXPECT_EQ(error, "T_LEVEL=0: not accepted; nothing reads it");
}
