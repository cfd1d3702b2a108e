#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "platform/host/displays/DisplayTable.h"
#include "platform/host/displays/headless/HeadlessDisplay.h"
#include "platform/host/displays/terminal/OutputChoice.h"
#include "platform/host/pc/MachineState.h"
#include "platform/host/run/Settings.h"
#include "support/TestSupport.h"

using host::KeyEvent;
using testing_support::FakeEnvironment;
using testing_support::LookUpFake;

namespace {

bool Read(std::map<std::string, std::string> env, host::Settings& s, std::string& error) {
  FakeEnvironment() = std::move(env);
  return host::ReadSettings(s, error, LookUpFake);
}

}  // namespace

TEST(KeyScript, WordsBecomeKeys) {
  std::vector<KeyEvent> keys;
  std::string error;
  ASSERT_TRUE(host::ParseKeyScript(
      // every blank of the C locale separates words
      "right\tleft\nup\vdown\fhome\rend pgup  pgdn ins del f1 f10 esc enter tab backspace space "
      "break M k 7 #0 #255 # ",
      keys, error));
  const uint8_t extended[] = {77, 75, 72, 80, 71, 79, 73, 81, 82, 83, 59, 68};
  ASSERT_EQ(keys.size(), 24u);
  for (size_t i = 0; i < 12; ++i) {
    EXPECT_EQ(keys[i].kind, KeyEvent::Kind::Extended);
    EXPECT_EQ(keys[i].code, extended[i]);
  }
  const uint8_t characters[] = {27, 13, 9, 8, 32};
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(keys[12 + i].code, characters[i]);
  EXPECT_EQ(keys[17].kind, KeyEvent::Kind::Break);
  const uint8_t singles[] = {'M', 'k', '7', 0, 255, '#'};
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(keys[18 + i].kind, KeyEvent::Kind::Character);
    EXPECT_EQ(keys[18 + i].code, singles[i]);
  }
}

// The page writes the keys typed on it into its address as these words.
TEST(KeyScript, EveryKeyHasAWordThatTypesItAgain) {
  std::vector<KeyEvent> all{host::BreakKey()};
  for (int code = 0; code < 256; ++code)
    all.push_back(host::CharacterKey(static_cast<uint8_t>(code)));
  for (uint8_t scan : {71, 72, 73, 75, 77, 79, 80, 81, 82, 83, 59, 60, 64, 68}) {
    all.push_back(host::ExtendedKey(scan));
  }
  for (const KeyEvent& key : all) {
    std::string word = host::KeyScriptWord(key);
    std::vector<KeyEvent> keys;
    std::string error;
    ASSERT_TRUE(host::ParseKeyScript(word, keys, error)) << word;
    ASSERT_EQ(keys.size(), 1u) << word;
    EXPECT_EQ(keys[0].kind, key.kind) << word;
    EXPECT_EQ(keys[0].code, key.code) << word;
  }
  EXPECT_EQ(host::KeyScriptWord(host::ExtendedKey(1)), "");
}

TEST(KeyScript, UnknownWordsAreRefused) {
  for (const char* bad : {"f0", "f11", "f01", "f1x", "f100", "#256", "#2555", "#-1", "#x", "Esc",
                          "rightt", "ab", "\x01", "\x7f", "\x80"}) {
    std::vector<KeyEvent> keys;
    std::string error;
    EXPECT_FALSE(host::ParseKeyScript(std::string("right ") + bad, keys, error)) << bad;
    EXPECT_EQ(error, bad);
  }
}

TEST(Settings, DefaultsAndAcceptedValues) {
  host::Settings s;
  std::string error;
  ASSERT_TRUE(Read({}, s, error));
  EXPECT_EQ(s.display, nullptr);  // auto
  EXPECT_EQ(s.adapterDriver, 9);
  EXPECT_FALSE(s.heapLimit);
  ASSERT_TRUE(Read(
      {{"SCFVIEW_ADAPTER", "hercules"}, {"SCFVIEW_HEAP", "12000"}, {"SCFVIEW_DISPLAY", "headless"}},
      s, error));
  EXPECT_EQ(s.adapterDriver, 7);
  EXPECT_EQ(*s.heapLimit, 12000u);
  EXPECT_EQ(s.display, host::FindDisplay("headless"));
  ASSERT_TRUE(Read({{"SCFVIEW_ADAPTER", "none"}}, s, error));
  EXPECT_LT(s.adapterDriver, 0);
  // The terminal's own setting, as its table entry lists it.
  const host::SettingRow* terminalOutput = nullptr;
  for (auto setting = host::FindDisplay("terminal")->settings; *setting != nullptr; ++setting) {
    if (std::string((*setting)->name) == "SCFVIEW_TERMINAL") terminalOutput = *setting;
  }
  ASSERT_NE(terminalOutput, nullptr);
  EXPECT_EQ(s.displaySettings.Get(*terminalOutput), static_cast<int>(host::TerminalOutput::Auto));
  const std::pair<const char*, host::TerminalOutput> outputs[] = {
      {"auto", host::TerminalOutput::Auto},
      {"sixel", host::TerminalOutput::Sixel},
      {"kitty", host::TerminalOutput::Kitty},
      {"blocks", host::TerminalOutput::Blocks}};
  for (auto [word, output] : outputs) {
    ASSERT_TRUE(Read({{"SCFVIEW_TERMINAL", word}, {"SCFVIEW_ASPECT", "square"}}, s, error))
        << error;
    EXPECT_EQ(s.displaySettings.Get(*terminalOutput), static_cast<int>(output)) << word;
    EXPECT_EQ(s.displaySettings.Get(host::kAspectSetting), host::kAspectSquare);
  }
}

TEST(Settings, BadValuesNameTheVariable) {
  const std::pair<const char*, const char*> cases[] = {
      {"SCFVIEW_DISPLAY", "tv"},      {"SCFVIEW_ADAPTER", "VGA"},
      {"SCFVIEW_HEAP", "-1"},         {"SCFVIEW_HEAP", "12k"},
      {"SCFVIEW_HEAP", ""},           {"SCFVIEW_KEYS", "right sideways"},
      {"SCFVIEW_TERMINAL", "pixels"}, {"SCFVIEW_TERMINAL", ""},
  };
  for (auto [name, value] : cases) {
    host::Settings s;
    std::string error;
    EXPECT_FALSE(Read({{name, value}}, s, error)) << name << "=" << value;
    EXPECT_NE(error.find(std::string(name) + "=" + value), std::string::npos) << error;
  }
}

TEST(Settings, AHeapOfTooManyDigitsIsTooLargeNotANonNumber) {
  host::Settings s;
  std::string error;
  ASSERT_TRUE(Read({{"SCFVIEW_HEAP", "999999999999999999"}}, s, error)) << error;
  EXPECT_EQ(*s.heapLimit, 999999999999999999u);
  EXPECT_FALSE(Read({{"SCFVIEW_HEAP", "1234567890123456789"}}, s, error));
  EXPECT_NE(error.find("too large"), std::string::npos) << error;
}

// A bad value reaches the user's terminal: control bytes are shown escaped,
// and a long value or word is cut, not echoed whole.
TEST(Settings, BadValuesAreShownEscapedAndCut) {
  host::Settings s;
  std::string error;
  EXPECT_FALSE(Read({{"SCFVIEW_ADAPTER", "\x1b]0;owned\x07"}}, s, error));
  EXPECT_EQ(error.find('\x1b'), std::string::npos) << error;
  EXPECT_NE(error.find("\\x1B"), std::string::npos) << error;
  std::string word(131072, 'q');
  EXPECT_FALSE(Read({{"SCFVIEW_KEYS", "right " + word}}, s, error));
  EXPECT_LT(error.size(), 600u);
  EXPECT_NE(error.find("SCFVIEW_KEYS="), std::string::npos) << error;
  EXPECT_NE(error.find("..."), std::string::npos) << error;
}

// The snapshot folder is the one named at start: swapped for a link to
// another folder mid-run, the later snapshots still go to it, and nothing
// lands in the link's target.
TEST(Settings, TheSnapshotFolderIsTheOneNamedAtStart) {
  testing_support::TempDir dir;
  ASSERT_EQ(mkdir((dir / "elsewhere").c_str(), 0755), 0);
  host::Settings s;
  std::string error;
  ASSERT_TRUE(Read({{"SCFVIEW_SNAPSHOT", dir / "snap"}}, s, error)) << error;
  host::BootMachine(s, host::MakeHeadlessDisplay());
  host::SnapshotFinal();
  ASSERT_EQ(std::rename((dir / "snap").c_str(), (dir / "moved").c_str()), 0);
  ASSERT_EQ(symlink("elsewhere", (dir / "snap").c_str()), 0);
  host::TheMachine().text.chars[0][0] = 'X';
  host::SnapshotFinal();
  EXPECT_EQ(testing_support::ReadBytes(dir / "moved/text.txt").substr(0, 2), "X\n");
  EXPECT_TRUE(std::filesystem::is_empty(dir / "elsewhere"));
}

// A snapshot folder that goes between its check and its open is refused as
// one that cannot be made is, and nothing is held.
TEST(Settings, ASnapshotFolderGoneByItsOpenIsRefused) {
  testing_support::TempDir dir;
  host::Settings s;
  std::string error;
  host::SetSnapshotCheckedHookForTests([](const std::string& path) { rmdir(path.c_str()); });
  bool taken = Read({{"SCFVIEW_SNAPSHOT", dir / "snap"}}, s, error);
  host::SetSnapshotCheckedHookForTests(nullptr);
  EXPECT_FALSE(taken);
  EXPECT_FALSE(std::filesystem::exists(dir / "snap"));
  EXPECT_EQ(error.rfind("SCFVIEW_SNAPSHOT=", 0), 0u) << error;
  EXPECT_NE(error.find("accepted: a folder that exists or can be created"), std::string::npos)
      << error;
  EXPECT_FALSE(s.snapshotFolder);
}
