// The page has no folder to put snapshots in: the web build reads no
// SCFVIEW_SNAPSHOT and has no PNG library, so the snapshot points do nothing.
#include "platform/host/pc/MachineState.h"

namespace host {

void SnapshotScreen() {}
void SnapshotFinal() {}

}  // namespace host
