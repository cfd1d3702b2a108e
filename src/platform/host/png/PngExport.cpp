// The export of the module scfview-png.so: Png.cpp's encoder for snapshots.
#include "platform/host/png/PngModule.h"

namespace {

constexpr host::PngModuleFunctions kFunctions = {host::kPngModuleInterface, host::EncodePalettePng};

}  // namespace

extern "C" __attribute__((visibility("default"))) const host::PngModuleFunctions*
scfview_png_functions() {
  return &kFunctions;
}
