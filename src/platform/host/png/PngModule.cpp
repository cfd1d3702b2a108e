#include "platform/host/png/PngModule.h"

#include "platform/host/files/Quoted.h"
#include "platform/host/run/Modules.h"

namespace host {

bool EncodePalettePngByModule(const std::string& path, const IndexedImage& image,
                              bool transparentZero, std::string& bytes, std::string& error) {
  const auto* functions = ModuleTable<PngModuleFunctions>("scfview-png.so", "scfview_png_functions",
                                                          kPngModuleInterface, error);
  if (functions == nullptr) return false;
  if (functions->encodePalettePng(image, transparentZero, bytes)) return true;
  error = Quoted(path) + ": the PNG could not be encoded";
  return false;
}

}  // namespace host
