// A window module as another build of scfview makes it: the same export, of
// another interface version, for the modules' tests.
#include "platform/host/displays/window/WindowModule.h"

namespace {

constexpr host::WindowModuleFunctions kOtherBuild = {host::kWindowModuleInterface + 1, nullptr};

}  // namespace

extern "C" __attribute__((visibility("default"))) const host::WindowModuleFunctions*
scfview_window_functions() {
  return &kOtherBuild;
}
