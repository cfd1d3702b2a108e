#pragma once
// Bytes packed as one zlib stream (RFC 1950), as kitty pictures are sent.
// Only the module scfview-compress.so links it, with zlib (CompressModule.h).
#include <cstddef>
#include <cstdint>
#include <vector>

namespace host {

// packed becomes the bytes' zlib stream at the default level; false when
// zlib fails (no memory).
bool CompressZlib(const uint8_t* bytes, size_t count, std::vector<uint8_t>& packed);

}  // namespace host
