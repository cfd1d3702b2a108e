// Which names the program opens reach the served file: test.SCF of the
// current folder as DOS compares names, and nothing else.
#include <gtest/gtest.h>

#include "platform/host/pc/MachineState.h"
#include "platform/host/run/ServedFile.h"
#include "platform/host/displays/headless/HeadlessDisplay.h"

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
