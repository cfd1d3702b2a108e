// Which names the program opens reach the served file: test.SCF of the
// current folder as DOS compares names, and nothing else; which entry of a
// folder the other names find; and which file they reach when the path is
// swapped meanwhile.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/Machine.h"
#include "platform/host/displays/headless/HeadlessDisplay.h"
#include "platform/host/pc/MachineState.h"
#include "platform/host/run/InProcess.h"
#include "platform/host/run/ServedFile.h"
#include "sprite/LoadSprite.h"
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

namespace {

using testing_support::TempDir;

// What a path may be swapped for while the file it named is being loaded.
struct Swap {
  const char* what;
  void (*make)(const std::string& path);  // replaces what is at path
};

void SwapFor(const std::string& path, const std::string& made) {
  ASSERT_EQ(std::rename(made.c_str(), path.c_str()), 0) << made;
}

const Swap kSwaps[] = {
    {"a FIFO",
     [](const std::string& path) {
       ASSERT_EQ(mkfifo((path + ".new").c_str(), 0644), 0);
       SwapFor(path, path + ".new");
     }},
    {"a device",
     [](const std::string& path) {
       ASSERT_EQ(symlink("/dev/zero", (path + ".new").c_str()), 0);
       SwapFor(path, path + ".new");
     }},
    {"nothing", [](const std::string& path) { ASSERT_EQ(unlink(path.c_str()), 0); }},
    {"another sprite file",
     [](const std::string& path) {
       SpriteRecord other = testing_support::BlankSprite();
       testing_support::SetCell(other, 0, 0, 2);
       testing_support::WriteSpriteFile(path + ".new", {other});
       SwapFor(path, path + ".new");
     }},
};

SpriteRecord Marked() {
  SpriteRecord sprite = testing_support::BlankSprite();
  testing_support::SetCell(sprite, 0, 0, 7);
  return sprite;
}

}  // namespace

// The served file is opened as it is given: a swap of its path before the
// program loads it changes nothing, and a FIFO or a device there can
// neither hold the load up nor be read.
TEST(ServedFile, ASwapAfterTheFileWasGivenChangesNothing) {
  for (const Swap& swap : kSwaps) {
    TempDir dir;
    std::string path = dir / "ship.SCF";
    testing_support::WriteSpriteFile(path, {Marked()});
    host::Settings settings;
    std::string reason;
    ASSERT_TRUE(host::ServeFile(path, settings, reason)) << reason;
    swap.make(path);
    static SpriteRecord sprite;
    sprite = testing_support::BlankSprite();
    host::RunOutcome outcome = host::RunInProcess(settings, host::MakeHeadlessDisplay(),
                                                  [] { LoadSprite(Str("test"), Str(""), sprite); });
    EXPECT_FALSE(outcome.ended) << swap.what << ": ended with " << outcome.exitCode;
    EXPECT_EQ(sprite.Pixels[0], 7) << swap.what;
  }
}

// A swap between the look at the path and its open: what was opened is
// checked again, so only a regular file is served, and it is the one
// opened.
TEST(ServedFile, ASwapBetweenTheLookAndTheOpenServesOnlyARegularFile) {
  const std::pair<const char*, const char*> refusals[] = {
      {"a FIFO", "a FIFO, not a sprite file"},
      {"a device", "a device, not a sprite file"},
      {"nothing", "no such file"},
      {"another sprite file", nullptr},
  };
  static const Swap* current;
  for (auto [what, refusal] : refusals) {
    current = nullptr;
    for (const Swap& swap : kSwaps) {
      if (std::string(swap.what) == what) current = &swap;
    }
    ASSERT_NE(current, nullptr) << what;
    TempDir dir;
    std::string path = dir / "ship.SCF";
    testing_support::WriteSpriteFile(path, {Marked()});
    host::Settings settings;
    std::string reason;
    host::SetLookedHookForTests([](const std::string& looked) { current->make(looked); });
    bool served = host::ServeFile(path, settings, reason);
    host::SetLookedHookForTests(nullptr);
    if (refusal) {
      EXPECT_FALSE(served) << what;
      EXPECT_EQ(reason, refusal) << what;
      EXPECT_FALSE(settings.servedFile || settings.servedHandle) << what;
    } else {
      EXPECT_TRUE(served) << what << ": " << reason;
      EXPECT_EQ(settings.servedFile, path) << what;
    }
  }
}

// The loader opens its file again for each pass; every open after the
// first reads the file the first one found.
TEST(ServedFile, EveryOpenOfANameReadsTheFileTheFirstOneFound) {
  for (const Swap& swap : kSwaps) {
    TempDir dir;
    std::string path = dir / "test.SCF";
    testing_support::WriteSpriteFile(path, {Marked()});
    host::BootMachine(host::Settings{}, host::MakeHeadlessDisplay());
    PString name = Str(path.c_str());
    int32_t handle = -1;
    uint32_t length = 0;
    ASSERT_EQ(machine::OpenFile(name, 0, handle, length), 0) << swap.what;
    machine::CloseFile(handle);
    swap.make(path);
    ASSERT_EQ(machine::OpenFile(name, 0, handle, length), 0) << swap.what;
    EXPECT_EQ(length, sizeof(SpriteRecord)) << swap.what;
    SpriteRecord sprite = testing_support::BlankSprite();
    EXPECT_EQ(machine::ReadFile(handle, &sprite, sizeof sprite), 0) << swap.what;
    EXPECT_EQ(sprite.Pixels[0], 7) << swap.what;
    machine::CloseFile(handle);
  }
}
