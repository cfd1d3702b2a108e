#include "PictureKind.h"

namespace scftool {
namespace {

bool StartsWith(const std::string& bytes, size_t at, const char* signature, size_t length) {
  return bytes.size() >= at + length && bytes.compare(at, length, signature, length) == 0;
}

}  // namespace

PictureKind PictureKindOf(const std::string& bytes) {
  if (StartsWith(bytes, 0, "\x89PNG\r\n\x1a\n", 8)) return PictureKind::kPng;
  if (StartsWith(bytes, 0, "GIF87a", 6) || StartsWith(bytes, 0, "GIF89a", 6))
    return PictureKind::kGif;
  if (StartsWith(bytes, 0, "\xFF\xD8\xFF", 3)) return PictureKind::kJpeg;
  if (StartsWith(bytes, 0, "RIFF", 4) && StartsWith(bytes, 8, "WEBP", 4)) return PictureKind::kWebp;
  return PictureKind::kNone;
}

const char* PictureKindName(PictureKind kind) {
  switch (kind) {
    case PictureKind::kPng:
      return "PNG";
    case PictureKind::kGif:
      return "GIF";
    case PictureKind::kJpeg:
      return "JPEG";
    case PictureKind::kWebp:
      return "WebP";
    case PictureKind::kNone:
      break;
  }
  return "";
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
