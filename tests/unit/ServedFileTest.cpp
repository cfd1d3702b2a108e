// Which names the program opens reach the served file: test.SCF of the
// current folder as DOS compares names, and nothing else; and which file
// they reach when the path is swapped meanwhile.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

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
