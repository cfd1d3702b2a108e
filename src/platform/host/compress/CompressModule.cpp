/*
 * Compresses through the function table of a module that ModuleTable fetches by name and interface
 * version.
 */
#include "platform/host/compress/CompressModule.h"

#include "platform/host/run/Modules.h"

namespace host {

bool CompressZlibByModule(const uint8_t* bytes, size_t count, std::vector<uint8_t>& packed,
                          std::string& error) {
  const auto* functions = ModuleTable<CompressModuleFunctions>(
      "scfview-compress.so", "scfview_compress_functions", kCompressModuleInterface, error);
  // ModuleTable was given error for its reason; only a zlib failure is worded here.
  if (functions == nullptr) return false;
  if (functions->compressZlib(bytes, count, packed)) return true;
  error = "zlib could not compress the picture";
  return false;
}

}  // namespace host
