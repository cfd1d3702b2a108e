#include "platform/host/png/PngModule.h"

#include "platform/host/run/Modules.h"

namespace host {
namespace {

// The module's functions, loaded once; nullptr with the reason when they
// cannot be had.
const PngModuleFunctions* Functions(std::string& error) {
  static std::string why;
  static const PngModuleFunctions* functions = LoadModuleTable<PngModuleFunctions>(
      "scfview-png.so", "scfview_png_functions", kPngModuleInterface, why);
  if (functions == nullptr) error = why;
  return functions;
}

}  // namespace

bool WritePalettePngByModule(const std::string& path, const IndexedImage& image,
                             bool transparentZero, std::string& error) {
  const PngModuleFunctions* functions = Functions(error);
  return functions != nullptr && functions->writePalettePng(path, image, transparentZero, error);
}

}  // namespace host
