// The display table and the settings the displays read through it.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "platform/host/displays/DisplayTable.h"
#include "platform/host/displays/headless/HeadlessDisplay.h"
#include "platform/host/pc/MachineState.h"
#include "platform/host/run/Settings.h"
#include "support/TestSupport.h"

using testing_support::FakeEnvironment;
using testing_support::LookUpFake;
namespace {}  // namespace

TEST(DisplayTable, EveryEntryIsWhole) {
  std::set<std::string> names;
  for (const host::DisplayEntry* entry : host::DisplayTable()) {
    // insert reports false in second when the name is already in the set. Names must be unique
    // because FindDisplay looks entries up by them, as the next check relies on.
    EXPECT_TRUE(names.insert(entry->name).second) << entry->name << " twice";
    EXPECT_EQ(host::FindDisplay(entry->name), entry);
    EXPECT_NE(std::string(entry->description), "") << entry->name;
    EXPECT_NE(entry->settings, nullptr) << entry->name;
    // An entry outside this build stays in the table, with its description and settings, but may
    // lack a create function.
    if (entry->inThisBuild) {
      EXPECT_NE(entry->create, nullptr) << entry->name;
    }
  }
  // Auto is a way of choosing, not an entry, so looking it up finds nothing, just like an unknown
  // name.
  EXPECT_EQ(host::FindDisplay("auto"), nullptr);
  EXPECT_EQ(host::FindDisplay("tv"), nullptr);
  // Auto always finds one: the last resort can always run.
  EXPECT_EQ(host::DisplayTable().back(), &host::kHeadlessDisplay);
  EXPECT_TRUE(host::kHeadlessDisplay.canRunHere());
  for (const host::DisplayEntry* entry : host::DisplayTable()) {
    // A display asked for outright is kept as it is, even one that is not in this build; only auto
    // searches the table.
    EXPECT_EQ(&host::ChooseDisplay(entry), entry) << entry->name;
  }
}

// Each display's settings are whole rows: a name of the program's, a
// default the row itself accepts, a --help line under that name.
TEST(DisplayTable, EverySettingRowIsWhole) {
  for (const host::DisplayEntry* entry : host::DisplayTable()) {
    // The settings are an array of pointers ended by a null one. A display without settings still
    // needs an array holding that end mark, since the test above refuses a null settings pointer.
    for (const host::SettingRow* const* row = entry->settings; *row != nullptr; ++row) {
      std::string name = (*row)->name;
      // rfind with position 0 can match only at the start, so this is a prefix test.
      EXPECT_EQ(name.rfind("SCFVIEW_", 0), 0u) << entry->name << ": " << name;
      // A null fallback means the setting has no default, and there is nothing to check.
      if ((*row)->fallback != nullptr) {
        int value = 0;
        std::string error;
        EXPECT_TRUE(host::CheckSetting(**row, (*row)->fallback, value, error)) << error;
      }
      // The space after the name makes the match cover the whole name, not just the beginning of a
      // longer one.
      EXPECT_EQ(host::HelpLine(**row).rfind("  " + name + " ", 0), 0u) << name;
      EXPECT_NE(host::AcceptedValues(**row), "") << name;
    }
  }
}

TEST(DisplayTable, DisplaySettingsAreReadThroughTheEntriesThatListThem) {
  const host::DisplayEntry* window = host::FindDisplay("window");
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(host::ReadsSetting(*window, host::kAspectSetting));
  EXPECT_FALSE(host::ReadsSetting(host::kHeadlessDisplay, host::kAspectSetting));

  host::Settings s;
  std::string error;
  // The fake environment is shared between tests, and assigning to it replaces all its variables,
  // so nothing set earlier leaks into this read.
  FakeEnvironment() = {};
  ASSERT_TRUE(host::ReadSettings(s, error, LookUpFake));
  EXPECT_EQ(s.displaySettings.Get(host::kAspectSetting), host::kAspectVga);
  // Without the window display nothing in the build reads the aspect, so even a valid value is
  // refused, with a text that says why. The checks after this need the window and are skipped.
  if (!window->inThisBuild) {
    FakeEnvironment() = {{"SCFVIEW_ASPECT", "square"}};
    EXPECT_FALSE(host::ReadSettings(s, error, LookUpFake));
    EXPECT_EQ(error, "SCFVIEW_ASPECT=square: not accepted; this build has no window display");
    return;
  }
  FakeEnvironment() = {{"SCFVIEW_ASPECT", "square"}};
  ASSERT_TRUE(host::ReadSettings(s, error, LookUpFake)) << error;
  EXPECT_EQ(s.displaySettings.Get(host::kAspectSetting), host::kAspectSquare);
  // The texts of a refusal, as they always were.
  const std::pair<std::map<std::string, std::string>, std::string> refused[] = {
      {{{"SCFVIEW_SCALE", "0"}}, "SCFVIEW_SCALE=0: not accepted; accepted: 1 to 8"},
      {{{"SCFVIEW_SCALE", "12"}}, "SCFVIEW_SCALE=12: not accepted; accepted: 1 to 8"},
      {{{"SCFVIEW_ASPECT", "16:9"}}, "SCFVIEW_ASPECT=16:9: not accepted; accepted: 4:3, square"},
      {{{"SCFVIEW_FULLSCREEN", "yes"}}, "SCFVIEW_FULLSCREEN=yes: not accepted; accepted: 0, 1"},
  };
  for (const auto& [env, text] : refused) {
    FakeEnvironment() = env;
    EXPECT_FALSE(host::ReadSettings(s, error, LookUpFake));
    EXPECT_EQ(error, text);
  }
}

// SCFVIEW_DISPLAY's refusal names auto and every display of this build, in
// the table's order.
TEST(DisplayTable, AnUnknownDisplayIsRefusedWithTheTablesNames) {
  // Starting from auto lets the loop put a comma before each name without a special case for the
  // first. Entries outside this build are left out, as the refusal must not offer them.
  std::string names = "auto";
  for (const host::DisplayEntry* entry : host::DisplayTable()) {
    if (entry->inThisBuild) names += std::string(", ") + entry->name;
  }
  host::Settings s;
  std::string error;
  FakeEnvironment() = {{"SCFVIEW_DISPLAY", "tv"}};
  EXPECT_FALSE(host::ReadSettings(s, error, LookUpFake));
  EXPECT_EQ(error, "SCFVIEW_DISPLAY=tv: not accepted; accepted: " + names);
}

// The window's libraries come with its module alone: the machine run here,
// headless, has none of them mapped.
TEST(DisplayTable, TheMachineMapsNoWindowLibrary) {
  // The machine has to be started before the map is read, so that libraries loaded on the way are
  // already in it.
  testing_support::BootGraphics();
  std::ifstream maps("/proc/self/maps");
  std::ostringstream all;
  all << maps.rdbuf();
  std::istringstream lines(all.str());
  std::vector<std::string> mapped;
  for (std::string line; std::getline(lines, line);) {
    // In a line of the map the first slash begins the path of the mapped file. Anonymous memory
    // and entries such as [heap] have none and are skipped.
    size_t slash = line.find('/');
    if (slash != std::string::npos) mapped.push_back(line.substr(slash));
  }
  // An empty list would let the next check pass without having looked at a single library.
  ASSERT_FALSE(mapped.empty());
  EXPECT_EQ(testing_support::WindowLibraryAmong(mapped), "");
}
