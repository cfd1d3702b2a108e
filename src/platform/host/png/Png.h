#pragma once
// 8-bit palette PNG files of colour-number pictures.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace host {

struct IndexedImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // row by row, one palette index each
};

// With index 0 transparent, a sprite's drawn black needs an entry of its own:
// this one, past the sixteen colours, opaque black.
constexpr uint8_t kOpaqueBlackIndex = 16;

// Writes the picture with the 16-colour palette; when transparentZero is set,
// index 0 is transparent and kOpaqueBlackIndex follows the sixteen. Written as WriteOutputFile
// writes (OutputFile.h), replacing what is there, so no reader sees half a file. False on failure,
// with the reason in error.
bool WritePalettePng(const std::string& path, const IndexedImage& image, bool transparentZero,
                     std::string& error);

// Reads a palette PNG back as indices; false if it is not one, or if a pixel's
// index is past its palette or more image data follows the rows.
bool ReadPalettePng(const std::string& path, IndexedImage& image, std::string& error);

// The PNG file bytes of the picture, as WritePalettePng writes them.
bool EncodePalettePng(const IndexedImage& image, bool transparentZero, std::string& bytes);

// Any PNG file's bytes as 8-bit red, green, blue and alpha, 4 bytes a pixel
// row by row; path names the file in messages. The size is put to fits
// before anything is decoded (it gives the reason to refuse, or ""), and
// so are image data that inflates to more than the rows; in a palette
// picture a pixel whose index is past the palette is refused, the first one
// named. A damaged file is refused with libpng's reason.
struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;
};
using SizeCheck = std::function<std::string(uint64_t width, uint64_t height)>;
bool DecodeRgbaPng(const std::string& bytes, const std::string& path, const SizeCheck& fits,
                   RgbaImage& image, std::string& error);

// The same for the PNG file at path, refused before decoding when wider or
// taller than maxSide.
bool ReadRgbaPng(const std::string& path, int maxSide, RgbaImage& image, std::string& error);

}  // namespace host
