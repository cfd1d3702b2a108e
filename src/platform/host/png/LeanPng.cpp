#include "platform/host/png/LeanPng.h"

#include <array>
#include <cstdint>

#include "platform/core/Palette.h"

namespace host {
namespace {

void PutBigEndian(std::string& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(value >> shift);
}

void PutChunk(std::string& out, const char* kind, const std::string& body) {
  PutBigEndian(out, static_cast<uint32_t>(body.size()));
  size_t start = out.size();
  out += kind;
  out += body;
  PutBigEndian(out, Crc32(out, start));
}

// Deflate's bits, least significant first; Huffman codes go in reversed.
struct BitWriter {
  std::string bytes;
  uint32_t pending = 0;
  int count = 0;

  void Put(uint32_t value, int bits) {
    pending |= value << count;
    count += bits;
    while (count >= 8) {
      bytes += static_cast<char>(pending & 0xFF);
      pending >>= 8;
      count -= 8;
    }
  }
  void PutCode(uint32_t code, int bits) {
    uint32_t reversed = 0;
    for (int i = 0; i < bits; ++i) reversed |= ((code >> i) & 1) << (bits - 1 - i);
    Put(reversed, bits);
  }
  // The fixed Huffman code of a literal byte or length symbol (256 to 287).
  void PutSymbol(int symbol) {
    if (symbol < 144) return PutCode(0x30 + symbol, 8);
    if (symbol < 256) return PutCode(0x190 + symbol - 144, 9);
    if (symbol < 280) return PutCode(symbol - 256, 7);
    PutCode(0xC0 + symbol - 280, 8);
  }
  void Flush() {
    if (count > 0) bytes += static_cast<char>(pending & 0xFF);
    pending = 0;
    count = 0;
  }
};

constexpr int kLengthBase[] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                               31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr int kLengthExtra[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};

// A copy of the byte before, length times (3 to 258): distance 1.
void PutRepeat(BitWriter& out, int length) {
  int index = 28;
  while (kLengthBase[index] > length) --index;
  out.PutSymbol(257 + index);
  out.Put(static_cast<uint32_t>(length - kLengthBase[index]), kLengthExtra[index]);
  out.PutCode(0, 5);
}

// A zlib stream of one fixed-Huffman block of literals and runs.
std::string Compress(const std::string& data) {
  BitWriter out;
  out.bytes = "\x78\x01";
  out.Put(1, 1);  // the last block
  out.Put(1, 2);  // fixed codes
  for (size_t i = 0; i < data.size();) {
    size_t run = 0;
    while (i > 0 && i + run < data.size() && run < 258 && data[i + run] == data[i - 1]) ++run;
    if (run >= 3) {
      PutRepeat(out, static_cast<int>(run));
      i += run;
    } else {
      out.PutSymbol(static_cast<uint8_t>(data[i]));
      ++i;
    }
  }
  out.PutSymbol(256);
  out.Flush();
  uint32_t a = 1, b = 0;
  for (char c : data) {
    a = (a + static_cast<uint8_t>(c)) % 65521;
    b = (b + a) % 65521;
  }
  PutBigEndian(out.bytes, (b << 16) | a);
  return out.bytes;
}

}  // namespace

uint32_t Crc32(const std::string& bytes, size_t from) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = from; i < bytes.size(); ++i) {
    crc = table[(crc ^ static_cast<uint8_t>(bytes[i])) & 0xFF] ^ (crc >> 8);
  }
  return crc ^ 0xFFFFFFFFu;
}

std::string EncodeLeanPalettePng(const IndexedImage& image, bool withClear) {
  std::string png = "\x89PNG\r\n\x1a\n";
  std::string header;
  PutBigEndian(header, static_cast<uint32_t>(image.width));
  PutBigEndian(header, static_cast<uint32_t>(image.height));
  header += std::string("\x08\x03\x00\x00\x00", 5);  // 8-bit palette, no interlace
  PutChunk(png, "IHDR", header);
  std::string palette;
  for (uint32_t rgb : kDefaultPalette) {
    palette += static_cast<char>(rgb >> 16);
    palette += static_cast<char>(rgb >> 8);
    palette += static_cast<char>(rgb);
  }
  if (withClear) palette += std::string(3, '\0');
  PutChunk(png, "PLTE", palette);
  if (withClear) PutChunk(png, "tRNS", std::string(kClearIndex, '\xFF') + '\0');
  std::string rows;
  rows.reserve(static_cast<size_t>(image.height) * (image.width + 1));
  for (int y = 0; y < image.height; ++y) {
    rows += '\0';  // no filter
    rows.append(
        reinterpret_cast<const char*>(image.pixels.data()) + static_cast<size_t>(y) * image.width,
        static_cast<size_t>(image.width));
  }
  PutChunk(png, "IDAT", Compress(rows));
  PutChunk(png, "IEND", "");
  return png;
}

}  // namespace host
