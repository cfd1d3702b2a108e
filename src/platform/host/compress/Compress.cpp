/*
 * Packs bytes into a zlib stream in one call, leaving packed empty on failure.
 */
#include "platform/host/compress/Compress.h"

#include <zlib.h>

namespace host {

bool CompressZlib(const uint8_t* bytes, size_t count, std::vector<uint8_t>& packed) {
  uLongf packedSize = compressBound(static_cast<uLong>(count));
  packed.resize(packedSize);
  if (compress2(packed.data(), &packedSize, bytes, static_cast<uLong>(count),
                Z_DEFAULT_COMPRESSION) != Z_OK) {
    packed.clear();
    return false;
  }
  // The buffer had worst-case size; compress2 has set packedSize to the length really used.
  packed.resize(packedSize);
  return true;
}

}  // namespace host
