// A web page has no SIGINT (its Ctrl+C is a key) and no threads to watch
// with: nothing to watch.
#include "platform/host/run/BreakWatch.h"

namespace host {

void StartBreakWatch() {}
void WatchBreak() {}
void BreakTaken() {}

}  // namespace host
