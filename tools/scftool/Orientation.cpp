#include "Orientation.h"

#include <cstdint>
#include <cstring>

namespace scftool {
namespace {

constexpr uint16_t kOrientationTag = 0x0112;
constexpr uint16_t kShort = 3;

struct Tiff {
  const std::string& bytes;
  size_t start;  // where the TIFF header begins
  bool little;

  bool Has(size_t at, size_t count) const {
    return start + at <= bytes.size() && bytes.size() - start - at >= count;
  }
  uint32_t Get(size_t at, int count) const {
    uint32_t value = 0;
    for (int k = 0; k < count; ++k) {
      auto byte =
          static_cast<uint8_t>(bytes[start + at + static_cast<size_t>(little ? count - 1 - k : k)]);
      value = value << 8 | byte;
    }
    return value;
  }
};

// The Orientation in the first directory of the TIFF block at start: 1 when
// it has none, or the block is not one.
int TiffOrientation(const std::string& bytes, size_t start) {
  Tiff tiff{bytes, start, false};
  if (!tiff.Has(0, 8)) return 1;
  if (bytes.compare(start, 2, "II") == 0) {
    tiff.little = true;
  } else if (bytes.compare(start, 2, "MM") != 0) {
    return 1;
  }
  if (tiff.Get(2, 2) != 42) return 1;
  uint32_t ifd = tiff.Get(4, 4);  // the first directory, the main picture's
  if (!tiff.Has(ifd, 2)) return 1;
  uint32_t entries = tiff.Get(ifd, 2);
  for (uint32_t k = 0; k < entries; ++k) {
    size_t entry = ifd + 2 + 12 * static_cast<size_t>(k);
    if (!tiff.Has(entry, 12)) return 1;
    if (tiff.Get(entry, 2) != kOrientationTag) continue;
    if (tiff.Get(entry + 2, 2) != kShort || tiff.Get(entry + 4, 4) != 1) return 1;
    uint32_t value = tiff.Get(entry + 8, 2);
    return value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
  }
  return 1;
}

}  // namespace

int ExifOrientation(const std::string& app1) {
  static const char kExif[] = "Exif\0\0";
  if (app1.size() < 6 || std::memcmp(app1.data(), kExif, 6) != 0) return 1;
  return TiffOrientation(app1, 6);
}

int JpegOrientation(const std::string& jpeg) {
  // The segments before the first scan, where the APP1 segments stand.
  size_t at = 2;
  while (at + 4 <= jpeg.size()) {
    if (static_cast<uint8_t>(jpeg[at]) != 0xFF) return 1;
    auto marker = static_cast<uint8_t>(jpeg[at + 1]);
    if (marker == 0xFF) {  // a fill byte
      ++at;
      continue;
    }
    if (marker == 0xDA || marker == 0xD9) return 1;  // the first scan, or the end
    size_t length = static_cast<size_t>(static_cast<uint8_t>(jpeg[at + 2])) << 8 |
                    static_cast<uint8_t>(jpeg[at + 3]);
    if (length < 2 || length > jpeg.size() - at - 2) return 1;
    if (marker == 0xE1) {
      int orientation = ExifOrientation(jpeg.substr(at + 4, length - 2));
      if (orientation != 1) return orientation;
    }
    at += 2 + length;
  }
  return 1;
}

int PngOrientation(const std::string& png) {
  // The chunks after the signature, up to the first IDAT, before which an
  // eXIf stands.
  for (size_t at = 8; png.size() >= 12 && at <= png.size() - 12;) {
    uint32_t length = 0;
    for (int k = 0; k < 4; ++k) length = length << 8 | static_cast<uint8_t>(png[at + k]);
    std::string type = png.substr(at + 4, 4);
    if (type == "IDAT" || length > png.size() - at - 12) return 1;
    if (type == "eXIf") return TiffOrientation(png.substr(at + 8, length), 0);
    at += 12 + static_cast<size_t>(length);
  }
  return 1;
}

void ApplyOrientation(int orientation, host::RgbaImage& image) {
  if (orientation < 2 || orientation > 8) return;
  int w = image.width, h = image.height;
  bool swaps = orientation >= 5;  // 5 to 8 turn a quarter: width and height change places
  host::RgbaImage shown;
  shown.width = swaps ? h : w;
  shown.height = swaps ? w : h;
  shown.pixels.resize(image.pixels.size());
  for (int y = 0; y < shown.height; ++y) {
    for (int x = 0; x < shown.width; ++x) {
      // The stored pixel shown at (x, y).
      int sx = x, sy = y;
      switch (orientation) {
        case 2:
          sx = w - 1 - x;
          break;
        case 3:
          sx = w - 1 - x, sy = h - 1 - y;
          break;
        case 4:
          sy = h - 1 - y;
          break;
        case 5:
          sx = y, sy = x;
          break;
        case 6:
          sx = y, sy = h - 1 - x;
          break;
        case 7:
          sx = w - 1 - y, sy = h - 1 - x;
          break;
        default:
          sx = w - 1 - y, sy = x;
          break;  // 8
      }
      std::memcpy(&shown.pixels[(static_cast<size_t>(y) * shown.width + x) * 4],
                  &image.pixels[(static_cast<size_t>(sy) * w + sx) * 4], 4);
    }
  }
  image = std::move(shown);
}

}  // namespace scftool
