#pragma once
// Running the program's code inside another program (the fuzz targets,
// scftool): each run on a freshly booted machine, every end of the program
// (Halt, the runtime error stop, Ctrl-Break) turned into a return.
#include <memory>

#include "platform/host/displays/Display.h"
#include "platform/host/run/Settings.h"

namespace host {

struct RunOutcome {
  bool ended = false;  // the program ended itself, with exitCode
  int exitCode = 0;
};

// Boots the machine with the settings and display and calls body. What the
// run leaves (heap blocks, open files) goes at the next boot. body must hold
// nothing that needs a destructor when the program ends inside it.
RunOutcome RunInProcess(const Settings& settings, std::unique_ptr<Display> display, void (*body)());

}  // namespace host
