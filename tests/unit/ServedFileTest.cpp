// Which names the program opens reach the served file: test.SCF of the
// current folder as DOS compares names, and nothing else; and which entry
// of a folder the other names find.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/host/displays/headless/HeadlessDisplay.h"
#include "platform/host/pc/MachineState.h"
#include "platform/host/run/ServedFile.h"
#include "support/TestSupport.h"

TEST(ServedFile, OnlyTestScfOfTheCurrentFolderIsServedCaseNotCounting) {
  const std::pair<const char*, bool> names[] = {
      {"test.SCF", true},      {"TEST.SCF", true},     {"Test.scf", true},   {"./test.SCF", true},
      {".\\TEST.SCF", true},   {"test.SC", false},     {"test.SCF ", false}, {"test", false},
      {"sub/test.SCF", false}, {"../test.SCF", false}, {"/test.SCF", false}, {"", false},
  };
  host::Settings settings;
  settings.servedFile = "/sprites/ship.SCF";
  host::BootMachine(settings, host::MakeHeadlessDisplay());
  for (auto [name, served] : names) {
    EXPECT_EQ(host::HostPathFor(name), served ? "/sprites/ship.SCF" : name) << name;
  }
  host::BootMachine(host::Settings{}, host::MakeHeadlessDisplay());
  EXPECT_EQ(host::HostPathFor("test.SCF"), "test.SCF");
}

// Without a served file, a name is found as DOS finds it in a mounted
// folder: the exact entry, else the one the same but for the case of ASCII
// letters, the first in byte order. Each case: the folder's entries, and
// the entry test.SCF finds there ("" for none: the name itself is opened).
TEST(ServedFile, OtherNamesFindTheFoldersEntryCaseNotCounting) {
  enum class Kind { File, Folder, Link };
  struct Entry {
    const char* name;
    Kind kind = Kind::File;
  };
  struct Case {
    std::vector<Entry> entries;
    const char* found;
  } cases[] = {
      {{{"TEST.SCF"}}, "TEST.SCF"},
      {{{"test.scf"}}, "test.scf"},
      {{{"Test.Scf"}}, "Test.Scf"},
      {{{"test.SCF"}, {"TEST.SCF"}}, "test.SCF"},
      {{{"test.scf"}, {"Test.Scf"}, {"TEST.SCF"}}, "TEST.SCF"},
      // What the entry is does not count: it is opened as the exact name
      // would be, and a folder or a link to nothing is not found.
      {{{"TEST.SCF", Kind::Folder}}, "TEST.SCF"},
      {{{"TEST.SCF", Kind::Folder}, {"test.scf"}}, "TEST.SCF"},
      {{{"test.SCF", Kind::Link}, {"TEST.SCF"}}, "test.SCF"},
      {{{"TEST.SCF", Kind::Link}}, "TEST.SCF"},
      // Only ASCII letters fold: not a long s (U+017F, "s" in Unicode's
      // folding), nor '.' less 0x20 as a fold by bit would make it.
      {{{"te\xC5\xBFt.SCF"}, {"test\x0eSCF"}, {"TEST.SC"}, {"TEST.SCF.BAK"}}, ""},
      {{}, ""},
  };
  host::BootMachine(host::Settings{}, host::MakeHeadlessDisplay());
  for (const Case& c : cases) {
    testing_support::TempDir dir;
    std::string what;
    for (const Entry& e : c.entries) {
      std::string path = dir / e.name;
      if (e.kind == Kind::File) testing_support::WriteBytes(path, "x");
      int made = e.kind == Kind::Folder ? mkdir(path.c_str(), 0755)
                 : e.kind == Kind::Link ? symlink("missing", path.c_str())
                                        : 0;
      ASSERT_EQ(made, 0) << e.name;
      what += std::string(e.name) + " ";
    }
    std::string wanted = dir / (*c.found != '\0' ? c.found : "test.SCF");
    EXPECT_EQ(host::HostPathFor(dir / "test.SCF"), wanted) << what;
  }
}
