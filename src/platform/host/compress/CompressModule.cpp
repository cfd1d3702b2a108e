#include "platform/host/compress/CompressModule.h"

#include "platform/host/run/Modules.h"

namespace host {
namespace {

// The module's functions, loaded once; nullptr with the reason when they
// cannot be had.
const CompressModuleFunctions* Functions(std::string& error) {
  static std::string why;
  static const auto* functions = static_cast<const CompressModuleFunctions*>(LoadModuleTable(
      "scfview-compress.so", "scfview_compress_functions", kCompressModuleInterface, why));
  if (functions == nullptr) error = why;
  return functions;
}

}  // namespace

bool CompressZlibByModule(const uint8_t* bytes, size_t count, std::vector<uint8_t>& packed,
                          std::string& error) {
  const CompressModuleFunctions* functions = Functions(error);
  if (functions == nullptr) return false;
  if (functions->compressZlib(bytes, count, packed)) return true;
  error = "zlib could not compress the picture";
  return false;
}

}  // namespace host
