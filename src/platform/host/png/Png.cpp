#include "platform/host/png/Png.h"

#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "platform/core/Palette.h"
#include "platform/host/files/InputFile.h"
#include "platform/host/files/OutputFile.h"
#include "platform/host/files/Quoted.h"
#include "platform/host/png/PngImageData.h"

namespace host {
namespace {

void AppendToString(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<char*>(data), length);
}

void NoFlush(png_structp) {}

// Into file when it is given, else appended to bytes.
bool EncodePng(FILE* file, std::string* bytes, const IndexedImage& image, bool transparentZero) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  if (file != nullptr) {
    png_init_io(png, file);
  } else {
    png_set_write_fn(png, bytes, AppendToString, NoFlush);
  }
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
               static_cast<png_uint_32>(image.height), 8, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color palette[kOpaqueBlackIndex + 1]{};  // the last one black
  for (int i = 0; i < 16; ++i) {
    palette[i].red = static_cast<png_byte>(kDefaultPalette[i] >> 16);
    palette[i].green = static_cast<png_byte>(kDefaultPalette[i] >> 8);
    palette[i].blue = static_cast<png_byte>(kDefaultPalette[i]);
  }
  png_set_PLTE(png, info, palette, transparentZero ? kOpaqueBlackIndex + 1 : 16);
  png_byte alpha = 0;
  if (transparentZero) png_set_tRNS(png, info, &alpha, 1, nullptr);
  png_write_info(png, info);
  for (int y = 0; y < image.height; ++y) {
    png_write_row(png, image.pixels.data() + static_cast<size_t>(y) * image.width);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

// libpng's reasons go into the caller's message, not onto standard error.
void KeepError(png_structp png, png_const_charp message) {
  auto* reason = static_cast<std::string*>(png_get_error_ptr(png));
  if (reason->empty()) *reason = message;
  png_longjmp(png, 1);
}

void IgnoreWarning(png_structp, png_const_charp) {}

// Far beyond any picture read here; a bound so that a wrong path cannot eat
// memory.
constexpr size_t kLargestPng = 64 << 20;

// libpng reading a PNG from bytes in memory; its structures are freed when
// the reader goes, however the reading ended. libpng ends an error with a
// longjmp to the caller's setjmp(reader.Jump()): that must be in the
// function that calls the reader, before its first read, and every object
// with a destructor that is alive at a read must be made before it.
// libpng's reason is in Reason().
class PngReader {
 public:
  explicit PngReader(const std::string& bytes) : bytes_(bytes) {
    png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, &reason_, KeepError, IgnoreWarning);
    info_ = png_ != nullptr ? png_create_info_struct(png_) : nullptr;
    if (png_ != nullptr) png_set_read_fn(png_, this, ReadFromMemory);
  }
  ~PngReader() { png_destroy_read_struct(&png_, &info_, nullptr); }
  PngReader(const PngReader&) = delete;
  PngReader& operator=(const PngReader&) = delete;

  bool Made() const { return png_ != nullptr && info_ != nullptr; }
  std::jmp_buf& Jump() { return png_jmpbuf(png_); }
  const std::string& Reason() const { return reason_; }
  png_structp Png() { return png_; }
  png_infop Info() { return info_; }

  void ReadHeader() { png_read_info(png_, info_); }
  int ColourType() { return png_get_color_type(png_, info_); }
  png_uint_32 Width() { return png_get_image_width(png_, info_); }
  png_uint_32 Height() { return png_get_image_height(png_, info_); }

  // Every row of every pass, bytesPerPixel a pixel, into pixels (the
  // caller's, sized here: a longjmp skips this frame's destructors). The
  // rest of the file (checksums, chunks after the image) is not read:
  // nothing in it changes the picture.
  void ReadRows(std::vector<uint8_t>& pixels, size_t bytesPerPixel) {
    int passes = png_set_interlace_handling(png_);
    png_read_update_info(png_, info_);
    size_t width = Width(), height = Height();
    pixels.assign(width * height * bytesPerPixel, 0);
    for (int pass = 0; pass < passes; ++pass) {
      for (size_t y = 0; y < height; ++y) {
        png_read_row(png_, pixels.data() + y * width * bytesPerPixel, nullptr);
      }
    }
  }

  // The palette's colours; 0 without one.
  int PaletteSize(png_colorp* entries = nullptr) {
    png_colorp colours = nullptr;
    int count = 0;
    if (png_get_PLTE(png_, info_, &colours, &count) == 0) return 0;
    if (entries != nullptr) *entries = colours;
    return count;
  }

 private:
  static void ReadFromMemory(png_structp png, png_bytep data, png_size_t length) {
    auto* reader = static_cast<PngReader*>(png_get_io_ptr(png));
    if (reader->bytes_.size() - reader->at_ < length) png_error(png, "the file is cut short");
    std::memcpy(data, reader->bytes_.data() + reader->at_, length);
    reader->at_ += length;
  }

  const std::string& bytes_;
  size_t at_ = 0;
  std::string reason_;
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
};

// The first pixel, row by row, whose index is past the palette, as a
// message; empty when there is none.
std::string PastThePalette(const std::vector<uint8_t>& indices, int width, int colours) {
  for (size_t i = 0; i < indices.size(); ++i) {
    if (indices[i] < colours) continue;
    return "pixel (" + std::to_string(i % static_cast<size_t>(width)) + ", " +
           std::to_string(i / static_cast<size_t>(width)) + ") has palette index " +
           std::to_string(indices[i]) + ", past the palette's " + std::to_string(colours) +
           " colour" + (colours == 1 ? "" : "s");
  }
  return "";
}

}  // namespace

bool WritePalettePng(const std::string& path, const IndexedImage& image, bool transparentZero,
                     std::string& error) {
  std::string bytes;
  if (!EncodePalettePng(image, transparentZero, bytes)) {
    error = Quoted(path) + ": the PNG could not be encoded";
    return false;
  }
  return WriteOutputFile(path, bytes, true, error) == OutputResult::kWritten;
}

bool EncodePalettePng(const IndexedImage& image, bool transparentZero, std::string& bytes) {
  bytes.clear();
  return EncodePng(nullptr, &bytes, image, transparentZero);
}

bool ReadPalettePng(const std::string& path, IndexedImage& image, std::string& error) {
  std::string bytes;
  if (!ReadInputFile(path, kLargestPng, bytes, error)) return false;
  std::string reason;
  PngReader reader(bytes);
  if (!reader.Made() || setjmp(reader.Jump())) {
    error = Quoted(path) + ": not a readable PNG" +
            (reader.Reason().empty() ? "" : " (" + reader.Reason() + ")");
    return false;
  }
  reader.ReadHeader();
  if (reader.ColourType() != PNG_COLOR_TYPE_PALETTE) {
    error = Quoted(path) + ": not a palette PNG";
    return false;
  }
  if (!PngImageDataFits(bytes, reason)) {
    error = Quoted(path) + ": " + reason;
    return false;
  }
  png_set_packing(reader.Png());
  reader.ReadRows(image.pixels, 1);
  image.width = static_cast<int>(reader.Width());
  image.height = static_cast<int>(reader.Height());
  std::string bad = PastThePalette(image.pixels, image.width, reader.PaletteSize());
  if (!bad.empty()) {
    error = Quoted(path) + ": " + bad;
    return false;
  }
  return true;
}

bool ReadRgbaPng(const std::string& path, int maxSide, RgbaImage& image, std::string& error) {
  std::string bytes;
  if (!ReadInputFile(path, kLargestPng, bytes, error)) return false;
  auto side = static_cast<uint64_t>(maxSide);
  auto fits = [side](uint64_t width, uint64_t height) {
    if (width <= side && height <= side) return std::string();
    return std::to_string(width) + " x " + std::to_string(height) + " pixels, more than " +
           std::to_string(side) + " x " + std::to_string(side);
  };
  return DecodeRgbaPng(bytes, path, fits, image, error);
}

bool DecodeRgbaPng(const std::string& bytes, const std::string& path, const SizeCheck& fits,
                   RgbaImage& image, std::string& error) {
  if (bytes.size() < 8 || png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8) != 0) {
    error = Quoted(path) + ": not a PNG file";
    return false;
  }
  std::string reason;
  PngReader reader(bytes);
  if (!reader.Made() || setjmp(reader.Jump())) {
    error = Quoted(path) + ": a damaged or cut-short PNG file (" + reader.Reason() + ")";
    return false;
  }
  reader.ReadHeader();
  png_uint_32 width = reader.Width();
  png_uint_32 height = reader.Height();
  if (std::string refusal = fits(width, height); !refusal.empty()) {
    error = Quoted(path) + ": " + refusal;
    return false;
  }
  // Before any row: the decoder inflates all that follows the last one.
  if (!PngImageDataFits(bytes, reason)) {
    error = Quoted(path) + ": " + reason;
    return false;
  }
  // Palette indices are checked and looked up here, where a bad one can be
  // named; every other colour type and depth becomes 8-bit RGBA.
  bool palette = reader.ColourType() == PNG_COLOR_TYPE_PALETTE;
  png_structp png = reader.Png();
  if (palette) {
    png_set_packing(png);
  } else {
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  }
  reader.ReadRows(image.pixels, palette ? 1 : 4);
  image.width = static_cast<int>(width);
  image.height = static_cast<int>(height);
  if (!palette) return true;
  std::vector<uint8_t> rows = std::move(image.pixels);
  png_colorp entries = nullptr;
  int colours = reader.PaletteSize(&entries);
  std::string bad = PastThePalette(rows, image.width, colours);
  if (!bad.empty()) {
    error = Quoted(path) + ": " + bad;
    return false;
  }
  png_bytep alpha = nullptr;
  int alphas = 0;
  png_get_tRNS(png, reader.Info(), &alpha, &alphas, nullptr);
  image.pixels.resize(rows.size() * 4);
  for (size_t i = 0; i < rows.size(); ++i) {
    uint8_t index = rows[i];
    image.pixels[4 * i] = entries[index].red;
    image.pixels[4 * i + 1] = entries[index].green;
    image.pixels[4 * i + 2] = entries[index].blue;
    image.pixels[4 * i + 3] = index < alphas ? alpha[index] : 0xFF;
  }
  return true;
}

}  // namespace host
