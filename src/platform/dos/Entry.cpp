// The program's entry, called by the start-up code (Start.S) with the
// segment, stack and FPU set up.
#include "app/Program.h"
#include "platform/Machine.h"
#include "platform/dos/Bios.h"

extern "C" [[noreturn]] void DosMain() {
  dos::ReadStartAttribute();
  dos::InstallVectors();
  ResetPlatform();
  ScfviewMain();
}
