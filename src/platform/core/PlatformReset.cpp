// Power-on for the whole platform core; each module resets its own state.
#include "platform/IoCheck.h"
#include "platform/Machine.h"
#include "platform/core/CrtCore.h"
#include "platform/core/GraphState.h"

void ResetPlatform() {
  ResetGraph();
  ResetConsole();
  ResetFiles();
}
