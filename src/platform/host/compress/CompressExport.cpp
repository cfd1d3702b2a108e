// The export of the module scfview-compress.so: zlib's compression for the
// kitty pictures.
#include "platform/host/compress/CompressModule.h"

namespace {

constexpr host::CompressModuleFunctions kFunctions = {host::kCompressModuleInterface,
                                                      host::CompressZlib};

}  // namespace

extern "C" __attribute__((visibility("default"))) const host::CompressModuleFunctions*
scfview_compress_functions() {
  return &kFunctions;
}
