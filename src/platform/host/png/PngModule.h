#pragma once
// The PNG encoding that snapshots need, from the module scfview-png.so (Png.cpp
// and libpng, zlib), loaded when the first snapshot is written: a run
// without snapshots never loads them. scftool and the tests link Png.cpp
// directly instead.
#include <string>

#include "platform/host/png/Png.h"

namespace host {

// As EncodePalettePng (Png.h), for the file at path (named in messages);
// false with the reason in error when the module cannot be loaded or the
// picture not encoded. The caller writes the bytes, in the folder it holds.
bool EncodePalettePngByModule(const std::string& path, const IndexedImage& image,
                              bool transparentZero, std::string& bytes, std::string& error);

// What the module hands out.
struct PngModuleFunctions {
  int interfaceVersion;  // kPngModuleInterface of the build that made it
  decltype(&EncodePalettePng) encodePalettePng;
};
// Changed whenever PngModuleFunctions or the functions' signatures change.
constexpr int kPngModuleInterface = 3;

}  // namespace host

// The module's one export.
extern "C" const host::PngModuleFunctions* scfview_png_functions();
