#pragma once
// The graphics library's screen images, the same on every machine: width - 1
// and height - 1 as little-endian words, then per row the four bit planes
// (plane 0 first) of (width + 7) / 8 bytes each, the leftmost pixel in bit 7,
// then two bytes that are kept zero. The capture box, 41 x 31, takes 750
// bytes. Freestanding: no library calls.
#include <cstdint>

namespace image_layout {

constexpr uint32_t kHeaderBytes = 4;
constexpr uint32_t kTrailerBytes = 2;
constexpr uint32_t kPlanes = 4;

constexpr uint32_t RowBytes(uint32_t width) { return (width + 7) / 8; }

// Bytes of an image of width x height pixels.
constexpr uint32_t ImageBytes(uint32_t width, uint32_t height) {
  return kHeaderBytes + height * kPlanes * RowBytes(width) + kTrailerBytes;
}
static_assert(ImageBytes(41, 31) == 750);

inline uint32_t Width(const uint8_t* image) { return (image[0] | (image[1] << 8)) + 1u; }
inline uint32_t Height(const uint8_t* image) { return (image[2] | (image[3] << 8)) + 1u; }

// The size header and the zero trailer alone, for an image whose every
// plane byte is written next.
inline void StartImageUncleared(uint8_t* image, uint32_t width, uint32_t height) {
  uint32_t bytes = ImageBytes(width, height);
  image[0] = static_cast<uint8_t>((width - 1) & 0xFF);
  image[1] = static_cast<uint8_t>((width - 1) >> 8);
  image[2] = static_cast<uint8_t>((height - 1) & 0xFF);
  image[3] = static_cast<uint8_t>((height - 1) >> 8);
  image[bytes - 2] = 0;
  image[bytes - 1] = 0;
}

// An image of colour 0 everywhere, with its size header.
inline void StartImage(uint8_t* image, uint32_t width, uint32_t height) {
  uint32_t bytes = ImageBytes(width, height);
  for (uint32_t i = kHeaderBytes; i < bytes; ++i) image[i] = 0;
  StartImageUncleared(image, width, height);
}

inline uint8_t* PlanesOfRow(uint8_t* image, uint32_t row) {
  return image + kHeaderBytes + row * kPlanes * RowBytes(Width(image));
}
inline const uint8_t* PlanesOfRow(const uint8_t* image, uint32_t row) {
  return image + kHeaderBytes + row * kPlanes * RowBytes(Width(image));
}

// Sets a pixel of a started image whose pixel there is still colour 0.
inline void SetPixel(uint8_t* image, uint32_t column, uint32_t row, uint8_t colour) {
  uint8_t* planes = PlanesOfRow(image, row);
  uint32_t rowBytes = RowBytes(Width(image));
  for (uint32_t plane = 0; plane < kPlanes; ++plane) {
    if (colour & (1u << plane)) planes[plane * rowBytes + column / 8] |= 0x80 >> (column % 8);
  }
}

inline uint8_t Pixel(const uint8_t* image, uint32_t column, uint32_t row) {
  const uint8_t* planes = PlanesOfRow(image, row);
  uint32_t rowBytes = RowBytes(Width(image));
  uint8_t colour = 0;
  for (uint32_t plane = 0; plane < kPlanes; ++plane) {
    if (planes[plane * rowBytes + column / 8] & (0x80 >> (column % 8))) colour |= 1u << plane;
  }
  return colour;
}

// Eight pixels at a time: colour bytes (0 to 15) read as one little-endian
// 64-bit word, the leftmost pixel in its lowest byte.
constexpr uint64_t kLowBits = 0x0101010101010101u;

// Bit Plane of each of the eight colours, the leftmost in bit 7. The
// multiplier moves byte i's bit to bit 63 - i; no two products meet.
inline uint8_t PlaneByte(uint64_t eight, uint32_t plane) {
  return static_cast<uint8_t>((((eight >> plane) & kLowBits) * 0x8040201008040201u) >> 56);
}

// Each bit of a plane byte as a byte of 0 or 1, bit 7 in the lowest byte.
constexpr uint64_t SpreadBits(uint8_t bits) {
  uint64_t picked = (bits * kLowBits) & 0x0102040810204080u;
  return ((picked + 0x7F7F7F7F7F7F7F7Fu) >> 7) & kLowBits;
}

// SpreadBits of every byte, looked up: an image is unpacked at every step
// of the viewer, four plane bytes for each eight pixels.
struct SpreadTable {
  uint64_t of[256];
};
constexpr SpreadTable MakeSpreadTable() {
  SpreadTable table{};
  for (uint32_t bits = 0; bits < 256; ++bits)
    table.of[bits] = SpreadBits(static_cast<uint8_t>(bits));
  return table;
}
inline constexpr SpreadTable kSpread = MakeSpreadTable();

// Packs Count colours, the row's pixels from column Start (a multiple of 8)
// on, into the row's planes; Colours holds Count rounded up to 8 entries, the
// ones past Count colour 0.
inline void PackColours(const uint8_t* colours, uint32_t count, uint8_t* planes, uint32_t width,
                        uint32_t start) {
  uint32_t rowBytes = RowBytes(width);
  uint8_t* out = planes + start / 8;
  for (uint32_t byte = 0; byte < (count + 7) / 8; ++byte) {
    uint64_t eight;
    __builtin_memcpy(&eight, colours + byte * 8, 8);
    for (uint32_t plane = 0; plane < kPlanes; ++plane) {
      out[plane * rowBytes + byte] = PlaneByte(eight, plane);
    }
  }
}

// The colours of Count pixels of a row from column Start (a multiple of 8)
// on; Colours has room for Count rounded up to 8.
inline void UnpackColours(const uint8_t* planes, uint32_t width, uint32_t start, uint32_t count,
                          uint8_t* colours) {
  uint32_t rowBytes = RowBytes(width);
  const uint8_t* in = planes + start / 8;
  for (uint32_t byte = 0; byte < (count + 7) / 8; ++byte) {
    uint64_t eight = kSpread.of[in[byte]] | kSpread.of[in[rowBytes + byte]] << 1 |
                     kSpread.of[in[2 * rowBytes + byte]] << 2 |
                     kSpread.of[in[3 * rowBytes + byte]] << 3;
    __builtin_memcpy(colours + byte * 8, &eight, 8);
  }
}

}  // namespace image_layout
