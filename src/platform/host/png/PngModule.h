#pragma once
// The PNG writing that snapshots need, from the module scfview-png.so (Png.cpp
// and libpng, zlib), loaded when the first snapshot is written: a run
// without snapshots never loads them. scftool and the tests link Png.cpp
// directly instead.
#include <string>

#include "platform/host/png/Png.h"

namespace host {

// As WritePalettePng (Png.h); false with the reason in error also when the
// module cannot be loaded.
bool WritePalettePngByModule(const std::string& path, const IndexedImage& image,
                             bool transparentZero, std::string& error);

// What the module hands out.
struct PngModuleFunctions {
  int interfaceVersion;  // kPngModuleInterface of the build that made it
  decltype(&WritePalettePng) writePalettePng;
};
// Changed whenever PngModuleFunctions or the functions' signatures change.
constexpr int kPngModuleInterface = 2;

}  // namespace host

// The module's one export.
extern "C" const host::PngModuleFunctions* scfview_png_functions();
