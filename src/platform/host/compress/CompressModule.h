#pragma once
// zlib's compression, from the module scfview-compress.so (Compress.cpp and
// zlib), loaded when the first kitty picture is packed: a run that sends
// none never loads zlib.
#include <string>

#include "platform/host/compress/Compress.h"

namespace host {

// As CompressZlib (Compress.h); false with the reason in error also when
// the module cannot be loaded.
bool CompressZlibByModule(const uint8_t* bytes, size_t count, std::vector<uint8_t>& packed,
                          std::string& error);

// What the module hands out.
struct CompressModuleFunctions {
  int interfaceVersion;  // kCompressModuleInterface of the build that made it
  decltype(&CompressZlib) compressZlib;
};
// Changed whenever CompressModuleFunctions or the functions' signatures change.
constexpr int kCompressModuleInterface = 1;

}  // namespace host

// The module's one export.
extern "C" const host::CompressModuleFunctions* scfview_compress_functions();
