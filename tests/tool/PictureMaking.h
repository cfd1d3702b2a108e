#pragma once
// Pictures of each format for the import tests and benchmark, made with the
// libraries editors and cameras use, from 0xRRGGBBAA pixels row by row. Each
// gives "" when its library fails (and an import of that is refused).
#include <cstdint>
#include <string>
#include <vector>

namespace tool_testing {

// At most 255 distinct opaque colours; fully transparent pixels take the
// transparent index. Interlaced when asked.
std::string GifOf(int width, int height, const std::vector<uint32_t>& pixels,
                  bool interlaced = false);
// An animation of the frames, each the whole picture, with one palette.
std::string AnimatedGifOf(int width, int height, const std::vector<std::vector<uint32_t>>& frames);
// Alpha is dropped. At quality 100 every part is kept at full size; below it
// the colour is halved each way, as cameras store it.
std::string JpegOf(int width, int height, const std::vector<uint32_t>& pixels, int quality = 100);
// Lossless, so every colour and alpha is kept.
std::string WebpOf(int width, int height, const std::vector<uint32_t>& pixels);
std::string PngOf(int width, int height, const std::vector<uint32_t>& pixels);

}  // namespace tool_testing
