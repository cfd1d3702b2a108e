// The template machine's state record, zeroed with the rest of the
// program's data before the entry runs.
#include "platform/template/MachineState.h"

namespace template_machine {

MachineState TheMachine;
volatile std::sig_atomic_t BreakNoted;

void ClearText() {
  for (int row = 0; row < kTextRows; ++row) {
    for (int column = 0; column < kTextColumns; ++column) {
      TheMachine.textChars[row][column] = ' ';
      TheMachine.textAttrs[row][column] = TheMachine.consoleColour;
    }
  }
}

}  // namespace template_machine
