// Booting the hosted machine: the platform core, the machine's own state
// record and the program's globals, all at once, so that a run in the same
// process starts as a fresh one would.
#include "app/Globals.h"
#include "platform/Machine.h"
#include "platform/host/pc/MachineState.h"

namespace host {

void BootMachine(const Settings& settings, std::unique_ptr<Display> display) {
  PowerOnMachine(settings, std::move(display));
  ResetPlatform();
  ClearGlobals();
}

}  // namespace host
