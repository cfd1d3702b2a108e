#include "platform/host/png/PngModule.h"

#include "platform/host/files/Quoted.h"
#include "platform/host/run/Modules.h"

namespace host {
namespace {

// The module's functions, loaded once; nullptr with the reason when they
// cannot be had.
const PngModuleFunctions* Functions(std::string& error) {
  static bool tried = false;
  static const PngModuleFunctions* functions = nullptr;
  static std::string why;
  if (!tried) {
    tried = true;
    functions = static_cast<const PngModuleFunctions*>(
        LoadModuleTable("scfview-png.so", "scfview_png_functions", kPngModuleInterface, why));
  }
  if (functions == nullptr) error = why;
  return functions;
}

}  // namespace

bool EncodePalettePngByModule(const std::string& path, const IndexedImage& image,
                              bool transparentZero, std::string& bytes, std::string& error) {
  const PngModuleFunctions* functions = Functions(error);
  if (functions == nullptr) return false;
  if (functions->encodePalettePng(image, transparentZero, bytes)) return true;
  error = Quoted(path) + ": the PNG could not be encoded";
  return false;
}

}  // namespace host
