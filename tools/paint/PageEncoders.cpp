#include "PageEncoders.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "platform/core/Palette.h"

namespace paint {
namespace {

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
