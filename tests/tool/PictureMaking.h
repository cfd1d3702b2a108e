#pragma once
// Small pictures of each format for the import tests, made with the same
// libraries browsers and editors use, from 0xRRGGBBAA pixels row by row.
#include <cstdint>
#include <string>
#include <vector>

namespace tool_testing {

// At most 255 distinct opaque colours; fully transparent pixels take the
// transparent index. Interlaced when asked.
std::string GifOf(int width, int height, const std::vector<uint32_t>& pixels,
                  bool interlaced = false);
// Alpha is dropped; quality 100, no chroma subsampling.
std::string JpegOf(int width, int height, const std::vector<uint32_t>& pixels);
// Lossless, so every colour and alpha is kept.
std::string WebpOf(int width, int height, const std::vector<uint32_t>& pixels);
std::string PngOf(int width, int height, const std::vector<uint32_t>& pixels);

}  // namespace tool_testing
