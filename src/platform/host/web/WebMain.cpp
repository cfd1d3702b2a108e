// scfview in a web page. The page puts its address's settings in the
// runtime's environment (web/pre.js) and the sprite file in the current
// folder, then starts this; each run is a new instance, a machine just
// switched on.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/Program.h"
#include "platform/host/Machine.h"
#include "platform/host/Settings.h"
#include "platform/host/web/WebDisplay.h"

namespace {

// Only the settings the page has; the others (the display, snapshots, the
// window's) have no meaning here.
const char* PageSetting(const char* name) {
  for (const char* known : {"SCFVIEW_KEYS", "SCFVIEW_ADAPTER", "SCFVIEW_HEAP"}) {
    if (std::strcmp(name, known) == 0) return std::getenv(name);
  }
  return nullptr;
}

}  // namespace

int main() {
  host::Settings settings;
  std::string error;
  bool good = host::ReadSettings(settings, error, PageSetting);
  if (const char* aspect = std::getenv("SCFVIEW_ASPECT"); good && aspect) {
    good = host::ReadWebAspect(aspect, settings, error);
  }
  if (!good) {
    std::fprintf(stderr, "scfview: %s\n", error.c_str());
    return 2;
  }
  host::BootMachine(settings, host::MakeWebDisplay(settings));
  ScfviewMain();
}
