/*
 * Takes a run from the command line to the program proper: --help and --version end it early,
 * other arguments only draw a warning. The environment settings are read before BootMachine, which
 * needs them and the display made from them, and programMain starts only after that.
 */
#include "platform/host/Run.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/host/Machine.h"

#ifndef SCFVIEW_VERSION
#define SCFVIEW_VERSION "0.0.0"
#endif

namespace host {
namespace {

const char kHelp[] =
    "Usage: scfview\n"
    "\n"
    "Shows the sprite of test.SCF in the current folder in sixteen turned views.\n"
    "Keys: Right arrow or M steps forward, Left arrow or K steps back, Esc quits.\n"
    "\n"
    "Machine settings (environment):\n"
    "  SCFVIEW_DISPLAY   auto, window, terminal, headless   (auto)\n"
    "  SCFVIEW_KEYS      keys typed first, e.g. \"right right left esc\"\n"
    "  SCFVIEW_SNAPSHOT  folder for screen-NNNN.png, final.png, text.txt\n"
    "  SCFVIEW_ADAPTER   vga, ega, cga, hercules, none       (vga)\n"
    "  SCFVIEW_HEAP      bytes the heap may hand out        (no limit)\n"
    "  SCFVIEW_SCALE     window: 1 to 8                     (2)\n"
    "  SCFVIEW_ASPECT    window, terminal: 4:3, square      (4:3)\n"
    "  SCFVIEW_FULLSCREEN window: 0, 1                      (0)\n"
    "  SCFVIEW_TERMINAL  auto, sixel, kitty, blocks         (auto)\n"
    "\n"
    "Exit codes: 0 Esc, 1 start-up or sprite failure, 2 bad setting,\n"
    "100 bad sprite file, 203 out of memory, 255 Ctrl-Break.\n";

// getenv returns a plain char*, so its type does not fit EnvLookup; this wrapper has the matching
// signature.
const char* LookUp(const char* name) { return std::getenv(name); }

}  // namespace

int RunProgram(int argc, char** argv, void (*programMain)()) {
  // A full pass of its own, so that --help or --version wins wherever it stands and no warning is
  // printed before it.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0) {
      std::fputs(kHelp, stdout);
      return 0;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("scfview %s\n", SCFVIEW_VERSION);
      return 0;
    }
  }
  for (int i = 1; i < argc; ++i) {
    std::fprintf(stderr, "scfview: ignoring argument \"%s\"; the program takes none\n", argv[i]);
  }
  Settings settings;
  std::string error;
  // A bad setting stops the run with code 2, as the help text promises, before a display is made.
  if (!ReadSettings(settings, error, LookUp)) {
    std::fprintf(stderr, "scfview: %s\n", error.c_str());
    return 2;
  }
  BootMachine(settings, MakeDisplay(settings.display, settings));
  programMain();
  EndProcess(0);  // the program ends itself; this is only a backstop
}

}  // namespace host
