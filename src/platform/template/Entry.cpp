// The entry, in the order platform/Machine.h lists. The one argument, if
// given, is the picture file that stands for the monitor (Keyboard.cpp).
#include <csignal>

#include "app/Program.h"
#include "platform/Machine.h"
#include "platform/template/MachineState.h"

namespace {

void NoteBreak(int) { template_machine::BreakNoted = 1; }

}  // namespace

int main(int argc, char** argv) {
  // 1. The C++ runtime has zeroed the data and run the constructors.
  // 2. Doubles are the processor's own IEEE doubles, rounded to nearest.
  // 3. No screen to read the colour from: grey on black.
  template_machine::TheMachine.consoleColour = 0x07;
  template_machine::ClearText();
  template_machine::TheMachine.picturePath = argc > 1 ? argv[1] : nullptr;
  // 4. SIGINT is this machine's Ctrl-Break: a note, nothing more.
  std::signal(SIGINT, NoteBreak);
  // 5, 6.
  ResetPlatform();
  ScfviewMain();
}
