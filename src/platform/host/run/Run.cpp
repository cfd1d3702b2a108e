#include "platform/host/run/Run.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "platform/host/displays/DisplayTable.h"
#include "platform/host/files/Quoted.h"
#include "platform/host/pc/MachineState.h"
#include "platform/host/run/ServedFile.h"
#include "platform/host/run/SettingSource.h"
#include "platform/host/run/Settings.h"

#ifndef SCFVIEW_VERSION
#define SCFVIEW_VERSION "0.0.0"
#endif

namespace host {
namespace {

const char kHelpTop[] =
    "Usage: scfview [SPRITE_FILE]\n"
    "\n"
    "Shows the sprite of test.SCF in the current folder in sixteen turned views;\n"
    "given SPRITE_FILE (any path), the machine serves that file as test.SCF.\n"
    "Keys: Right arrow or M steps forward, Left arrow or K steps back, Esc quits.\n"
    "\n"
    "Machine settings (environment):\n";
const char kHelpEnd[] =
    "\n"
    "Exit codes: 0 Esc, 1 start-up or sprite failure, 2 bad setting or argument,\n"
    "100 bad sprite file, 203 out of memory, 255 Ctrl-Break.\n";

// The help, with the settings and the displays as their tables have them.
std::string Help() {
  std::string help = kHelpTop + SettingsHelp();
  help += "\nDisplays (SCFVIEW_DISPLAY; auto takes the first that can run here):\n";
  for (const DisplayEntry* entry : DisplayTable()) {
    if (!entry->inThisBuild) continue;
    std::string line = "  " + std::string(entry->name);
    line.append(line.size() < 12 ? 12 - line.size() : 1, ' ');
    help += line + entry->description + "\n";
  }
  return help + kHelpEnd;
}

// The one optional argument, the sprite file the machine serves as
// test.SCF; "--" ends the options, for a path that starts with "-". On a bad
// argument writes one line on standard error and returns false. The file
// is opened here, once, into settings (ServeFile).
bool ReadSpriteFileArgument(int argc, char** argv, Settings& settings) {
  std::string path;
  bool optionsEnded = false;
  bool given = false;
  for (int i = 1; i < argc; ++i) {
    std::string word = argv[i];
    if (!optionsEnded && word == "--") {
      optionsEnded = true;
      continue;
    }
    if (!optionsEnded && word.size() > 1 && word[0] == '-') {
      std::fprintf(stderr, "scfview: unknown option %s (see scfview --help)\n",
                   Quoted(word).c_str());
      return false;
    }
    if (given) {
      std::fprintf(stderr, "scfview: surplus argument %s; give at most one sprite file\n",
                   Quoted(word).c_str());
      return false;
    }
    path = word;
    given = true;
  }
  std::string reason;
  if (given && !ServeFile(path, settings, reason)) {
    std::fprintf(stderr, "scfview: %s: %s\n", Shown(path).c_str(), reason.c_str());
    return false;
  }
  return true;
}

}  // namespace

int RunProgram(int argc, char** argv, void (*programMain)()) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0) {
      std::fputs(Help().c_str(), stdout);
      return 0;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("scfview %s\n", SCFVIEW_VERSION);
      return 0;
    }
  }
  Settings served;
  if (!ReadSpriteFileArgument(argc, argv, served)) return 2;
  Settings settings;
  std::string error;
  NameSettingsAs(MachineSettingName);
  if (!ReadSettings(settings, error, MachineSetting)) {
    std::fprintf(stderr, "scfview: %s\n", error.c_str());
    return 2;
  }
  settings.servedFile = served.servedFile;
  settings.servedHandle = served.servedHandle;
  TakeProcessSignals();
  const DisplayEntry& display = ChooseDisplay(settings.display);
  BootMachine(settings, display.create(settings.displaySettings));
  programMain();
  EndRun(0);  // the program ends itself; this is only a backstop
}

}  // namespace host
