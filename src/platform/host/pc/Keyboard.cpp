// The machine's keyboard: the key script first, then the display's keys.
// A break from SIGINT waits in breakPending; a display gives its own as a key.
#include "platform/Machine.h"
#include "platform/host/pc/MachineState.h"
#include "platform/host/run/BreakWatch.h"

void machine::KeyWanted(const DrawnArea& LastDrawn) {
  host::MachineState& m = host::TheMachine();
  if (!m.graphicsShown) return;
  host::SnapshotScreen();
  m.graphics.lastDrawn = {LastDrawn.left, LastDrawn.top, LastDrawn.right, LastDrawn.bottom};
  m.display->Present(m.graphics);
}

machine::TypedKey machine::WaitKey() {
  host::MachineState& m = host::TheMachine();
  if (m.scriptPosition < m.settings.keys.size()) return m.settings.keys[m.scriptPosition++];
  return m.display->WaitKey();
}

bool machine::TakeBreak() {
  if (!host::breakPending) return false;
  host::breakPending = 0;
  host::BreakTaken();
  return true;
}

// Nothing is typed ahead here: the script and the displays hand over one
// key at a time.
void machine::DropTypedKeys() {}
