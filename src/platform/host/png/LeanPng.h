#pragma once
// 8-bit palette PNG bytes without libpng or zlib, for the web page's build:
// the same colour numbers and palette as WritePalettePng (Png.h), compressed
// only by runs of equal bytes, which is most of a screen.
#include <string>

#include "platform/host/png/Png.h"

namespace host {

// With withClear the palette has a seventeenth entry, kClearIndex, a pixel
// that is fully transparent, so that black (colour 0) stays opaque black.
constexpr uint8_t kClearIndex = 16;

// The CRC-32 of bytes from `from` on, as PNG chunks and zip entries have it.
uint32_t Crc32(const std::string& bytes, size_t from = 0);
std::string EncodeLeanPalettePng(const IndexedImage& image, bool withClear = false);

}  // namespace host
