#pragma once
// The emulated machine's settings, read from the environment.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/Graph.h"
#include "platform/host/Display.h"
#include "platform/host/Keys.h"

namespace host {

// How the terminal display shows the screen; Auto asks the terminal.
enum class TerminalOutput : uint8_t { Auto, Sixel, Kitty, Blocks };

struct Settings {
  DisplayKind display = DisplayKind::Auto;
  std::vector<KeyEvent> keys;  // typed before any key of the display
  std::optional<std::string> snapshotDir;
  int16_t adapterDriver = VGA;  // what detection reports
  int16_t adapterMode = VGAHi;  // the adapter's highest mode
  std::optional<uint64_t> heapLimit;
  int scale = 2;
  bool squareAspect = false;
  bool fullscreen = false;
  TerminalOutput terminalOutput = TerminalOutput::Auto;
  std::optional<std::string> servedFile;  // a host file served as test.SCF
};

// Reads every SCFVIEW_ variable through getValue (getenv in the program).
// On a bad value returns false with one line for standard error in error.
using EnvLookup = const char* (*)(const char* name);
bool ReadSettings(Settings& settings, std::string& error, EnvLookup getValue);

// A key script: words separated by blanks. False with the bad word in error.
bool ParseKeyScript(const std::string& script, std::vector<KeyEvent>& keys, std::string& error);

}  // namespace host
