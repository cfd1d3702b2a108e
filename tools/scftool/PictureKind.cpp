#include "PictureKind.h"

namespace scftool {

PictureKind PictureKindOf(const std::string& bytes) {
  return host::PictureKindOf(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

std::string SizeRefusal(uint64_t width, uint64_t height) {
  std::string size = std::to_string(width) + " x " + std::to_string(height) + " pixels";
  if (width == 0 || height == 0) return size + ", an empty picture";
  if (width > kLargestPictureSide || height > kLargestPictureSide) {
    return size + ", more than " + std::to_string(kLargestPictureSide) + " on a side";
  }
  uint64_t bytes = width * height * 4;
  if (bytes > kLargestDecodedBytes) {
    return size + ": decoded they would take " + std::to_string((bytes + (1 << 20) - 1) >> 20) +
           " MB, more than " + std::to_string(kLargestDecodedBytes >> 20);
  }
  return "";
}

}  // namespace scftool
