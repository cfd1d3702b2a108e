#include "PageEncoders.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "platform/core/Palette.h"

namespace paint {
namespace {

void PutBig32(std::string& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

void PutLittle16(std::string& out, int value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>((value >> 8) & 0xFF);
}

void PutPalette(std::string& out) {
  for (uint32_t rgb : kDefaultPalette) {
    out += static_cast<char>(rgb >> 16);
    out += static_cast<char>((rgb >> 8) & 0xFF);
    out += static_cast<char>(rgb & 0xFF);
  }
}

uint32_t Crc32(const std::string& bytes) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  uint32_t c = 0xFFFFFFFFu;
  for (char byte : bytes) c = table[(c ^ static_cast<uint8_t>(byte)) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

void PutChunk(std::string& out, const char* type, const std::string& data) {
  PutBig32(out, static_cast<uint32_t>(data.size()));
  std::string typed = std::string(type) + data;
  out += typed;
  PutBig32(out, Crc32(typed));
}

// A zlib stream of stored deflate blocks.
std::string StoredZlib(const std::string& raw) {
  std::string out = "\x78\x01";
  constexpr size_t kBlock = 65535;
  size_t at = 0;
  do {
    size_t length = std::min(kBlock, raw.size() - at);
    bool last = at + length == raw.size();
    out += static_cast<char>(last ? 1 : 0);
    PutLittle16(out, static_cast<int>(length));
    PutLittle16(out, static_cast<int>(~length & 0xFFFF));
    out.append(raw, at, length);
    at += length;
  } while (at < raw.size());
  uint32_t a = 1, b = 0;
  for (char byte : raw) {
    a = (a + static_cast<uint8_t>(byte)) % 65521;
    b = (b + a) % 65521;
  }
  PutBig32(out, (b << 16) | a);
  return out;
}

// giflib's LZW coder, step for step: a clear code first, codes growing a bit
// as the table passes each power of two, a clear code when it is full, the
// codes packed from the low bits into sub-blocks of up to 255 bytes.
class LzwCoder {
 public:
  explicit LzwCoder(std::string& out) : out_(out) {
    out_ += static_cast<char>(kBits);
    Put(kClear);
  }

  void Add(uint8_t pixel) {
    if (current_ < 0) {
      current_ = pixel;
      return;
    }
    size_t key = static_cast<size_t>(current_) << kBits | (pixel & (kClear - 1));
    if (table_[key] >= 0) {
      current_ = table_[key];
      return;
    }
    Put(current_);
    current_ = pixel;
    if (next_ >= kLargestCode) {
      Put(kClear);
      next_ = kEnd + 1;
      width_ = kBits + 1;
      limit_ = 1 << width_;
      table_.assign(table_.size(), -1);
    } else {
      table_[key] = static_cast<int16_t>(next_++);
    }
  }

  void Finish() {
    Put(current_);
    Put(kEnd);
    while (bitsHeld_ > 0) {
      Byte(static_cast<uint8_t>(bits_ & 0xFF));
      bits_ >>= 8;
      bitsHeld_ -= 8;
    }
    if (!block_.empty()) Block();
    out_ += '\0';
  }

 private:
  static constexpr int kBits = 4;  // sixteen colours
  static constexpr int kClear = 1 << kBits, kEnd = kClear + 1, kLargestCode = 4095;

  void Put(int code) {
    bits_ |= static_cast<uint32_t>(code) << bitsHeld_;
    bitsHeld_ += width_;
    while (bitsHeld_ >= 8) {
      Byte(static_cast<uint8_t>(bits_ & 0xFF));
      bits_ >>= 8;
      bitsHeld_ -= 8;
    }
    if (next_ >= limit_ && code <= kLargestCode) limit_ = 1 << ++width_;
  }

  void Byte(uint8_t byte) {
    block_ += static_cast<char>(byte);
    if (block_.size() == 255) Block();
  }

  void Block() {
    out_ += static_cast<char>(block_.size());
    out_ += block_;
    block_.clear();
  }

  std::string& out_;
  // The code for each code followed by each colour, -1 for none yet.
  std::vector<int16_t> table_ = std::vector<int16_t>((kLargestCode + 1) << kBits, -1);
  std::string block_;
  int current_ = -1;
  int next_ = kEnd + 1;
  int width_ = kBits + 1;
  int limit_ = 1 << (kBits + 1);
  uint32_t bits_ = 0;
  int bitsHeld_ = 0;
};

}  // namespace

std::string PalettePng(const host::IndexedImage& image) {
  std::string out = "\x89PNG\r\n\x1a\n";
  std::string header;
  PutBig32(header, static_cast<uint32_t>(image.width));
  PutBig32(header, static_cast<uint32_t>(image.height));
  header += std::string("\x08\x03\x00\x00\x00", 5);  // 8-bit palette, no interlace
  PutChunk(out, "IHDR", header);
  std::string palette;
  PutPalette(palette);
  PutChunk(out, "PLTE", palette);
  std::string rows;
  for (int y = 0; y < image.height; ++y) {
    rows += '\0';  // no filter
    rows.append(
        reinterpret_cast<const char*>(image.pixels.data()) + static_cast<size_t>(y) * image.width,
        static_cast<size_t>(image.width));
  }
  PutChunk(out, "IDAT", StoredZlib(rows));
  PutChunk(out, "IEND", "");
  return out;
}

std::string LoopingGif(const std::vector<host::IndexedImage>& frames, int delayCentiseconds) {
  std::string out = "GIF89a";
  PutLittle16(out, frames[0].width);
  PutLittle16(out, frames[0].height);
  out += '\xB3';  // a global table of 16 colours, 4 bits of colour resolution
  out += std::string("\x00\x00", 2);
  PutPalette(out);
  out += std::string("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);  // loop for ever
  for (const host::IndexedImage& frame : frames) {
    out += std::string("\x21\xF9\x04\x00", 4);
    PutLittle16(out, delayCentiseconds);
    out += std::string("\xFF\x00", 2);  // giflib's byte for no transparent colour
    out += ',';
    PutLittle16(out, 0);
    PutLittle16(out, 0);
    PutLittle16(out, frame.width);
    PutLittle16(out, frame.height);
    out += '\0';
    LzwCoder coder(out);
    for (uint8_t pixel : frame.pixels) coder.Add(pixel);
    coder.Finish();
  }
  out += ';';
  return out;
}

}  // namespace paint
