/*
 * Writes indexed images as palette PNGs, to a file or into a string, and reads PNGs back as
 * palette indices or as RGBA. The file writers share one path: they fill a temporary file beside
 * the target, and Finish renames it into place only when every step went well. libpng reports
 * errors by jumping back to the setjmp in the function that called it, so each of those functions
 * frees its structures there and returns false.
 */
#include "platform/host/Png.h"

#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "platform/host/Screen.h"

namespace host {
namespace {

// The temporary file stays in the target's folder because rename cannot cross file systems. For
// process 42, "out/a.png" gives "out/.a.png.42.tmp"; the process number keeps two processes
// writing the same path apart.
std::string TemporaryNameFor(const std::string& path) {
  size_t slash = path.rfind('/');
  std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  return folder + "." + base + "." + std::to_string(getpid()) + ".tmp";
}

// Takes over the open file and closes it whatever ok says. The order matters: the data is flushed
// and synced before the rename, so the final name does not come to stand for a half-written file.
// On failure the temporary file is removed and an existing target stays as it was.
bool Finish(FILE* file, const std::string& temporary, const std::string& path, bool ok,
            std::string& error) {
  if (ok && std::fflush(file) != 0) ok = false;
  if (ok && fsync(fileno(file)) != 0) ok = false;
  if (std::fclose(file) != 0) ok = false;
  if (ok && std::rename(temporary.c_str(), path.c_str()) != 0) ok = false;
  if (!ok) {
    // A reason the caller has already given is kept.
    if (error.empty()) error = path + ": " + std::strerror(errno);
    std::remove(temporary.c_str());
  }
  return ok;
}

void AppendToString(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<char*>(data), length);
}

// libpng needs a flush function here: given null it would use its default, which treats the I/O
// pointer as a FILE, while here it is a string.
void NoFlush(png_structp) {}

// Into file when it is given, else appended to bytes.
bool EncodePng(FILE* file, std::string* bytes, const IndexedImage& image, bool transparentZero) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  // An error in a later libpng call lands here a second time, with setjmp returning nonzero. The
  // file is left open for Finish to close.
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
  png_color palette[16];
  for (int i = 0; i < 16; ++i) {
    // An entry holds red, green and blue from the high byte down, and the cast keeps the low eight
    // bits: 0xAA5500 gives AA, 55 and 00.
    palette[i].red = static_cast<png_byte>(kPalette[i] >> 16);
    palette[i].green = static_cast<png_byte>(kPalette[i] >> 8);
    palette[i].blue = static_cast<png_byte>(kPalette[i]);
  }
  png_set_PLTE(png, info, palette, 16);
  png_byte alpha = 0;
  // One alpha entry covers index 0 alone; palette entries without one are opaque.
  if (transparentZero) png_set_tRNS(png, info, &alpha, 1, nullptr);
  png_write_info(png, info);
  for (int y = 0; y < image.height; ++y) {
    // At depth 8 a pixel is one byte, so pixels must hold width times height bytes, row after row
    // without padding.
    png_write_row(png, image.pixels.data() + static_cast<size_t>(y) * image.width);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

// libpng's reasons go into the caller's message, not onto standard error.
void KeepError(png_structp png, png_const_charp message) {
  // An error handler must not return to libpng, hence the jump. The string is the one ReadRgbaPng
  // passed in, and only the first message is kept.
  auto* reason = static_cast<std::string*>(png_get_error_ptr(png));
  if (reason->empty()) *reason = message;
  png_longjmp(png, 1);
}

void IgnoreWarning(png_structp, png_const_charp) {}

}  // namespace

bool WritePalettePng(const std::string& path, const IndexedImage& image, bool transparentZero,
                     std::string& error) {
  std::string temporary = TemporaryNameFor(path);
  FILE* file = std::fopen(temporary.c_str(), "wb");
  if (file == nullptr) {
    error = temporary + ": " + std::strerror(errno);
    return false;
  }
  bool ok = EncodePng(file, nullptr, image, transparentZero);
  if (!ok) error = path + ": the PNG could not be encoded";
  // Called after a failed encoding too, since it closes the file and removes the temporary one.
  return Finish(file, temporary, path, ok, error);
}

bool EncodePalettePng(const IndexedImage& image, bool transparentZero, std::string& bytes) {
  // The encoder appends, so old contents must go first. After a false return the string may hold
  // the start of a PNG.
  bytes.clear();
  return EncodePng(nullptr, &bytes, image, transparentZero);
}

bool WriteFileAtomically(const std::string& path, const std::string& bytes, std::string& error) {
  std::string temporary = TemporaryNameFor(path);
  FILE* file = std::fopen(temporary.c_str(), "wb");
  if (file == nullptr) {
    error = temporary + ": " + std::strerror(errno);
    return false;
  }
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return Finish(file, temporary, path, ok, error);
}

bool ReadPalettePng(const std::string& path, IndexedImage& image, std::string& error) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (png == nullptr || info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    error = path + ": not a readable PNG";
    return false;
  }
  png_init_io(png, file);
  png_read_info(png, info);
  // Other colour types carry no palette indices to return, so they are refused rather than
  // converted.
  if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    error = path + ": not a palette PNG";
    return false;
  }
  // Spreads 1, 2 and 4-bit pixels to one byte each without scaling them: a 4-bit pair 0x3A becomes
  // 3 and 10. It must be set before png_read_update_info, and makes a row exactly width bytes
  // long.
  png_set_packing(png);
  png_read_update_info(png, info);
  image.width = static_cast<int>(png_get_image_width(png, info));
  image.height = static_cast<int>(png_get_image_height(png, info));
  image.pixels.assign(static_cast<size_t>(image.width) * image.height, 0);
  for (int y = 0; y < image.height; ++y) {
    png_read_row(png, image.pixels.data() + static_cast<size_t>(y) * image.width, nullptr);
  }
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);
  return true;
}

bool ReadRgbaPng(const std::string& path, int maxSide, RgbaImage& image, std::string& error) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  png_byte signature[8] = {};
  // Checked before libpng is set up, so that a file of another kind, or one shorter than eight
  // bytes, gets its own message instead of being called damaged.
  if (std::fread(signature, 1, sizeof signature, file) != sizeof signature ||
      png_sig_cmp(signature, 0, sizeof signature) != 0) {
    std::fclose(file);
    error = path + ": not a PNG file";
    return false;
  }
  std::string reason;
  png_structp png =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, &reason, KeepError, IgnoreWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (png == nullptr || info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    error = path + ": a damaged or cut-short PNG file (" + reason + ")";
    return false;
  }
  png_init_io(png, file);
  // The signature has already been read from the file, so libpng is told to carry on after those
  // eight bytes.
  png_set_sig_bytes(png, sizeof signature);
  png_read_info(png, info);
  png_uint_32 width = png_get_image_width(png, info);
  png_uint_32 height = png_get_image_height(png, info);
  // Tested before the pixel buffer is allocated, so a header that claims huge sides costs no
  // memory. A side equal to maxSide is accepted.
  if (width > static_cast<png_uint_32>(maxSide) || height > static_cast<png_uint_32>(maxSide)) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    error = path + ": " + std::to_string(width) + " x " + std::to_string(height) +
            " pixels, more than " + std::to_string(maxSide) + " x " + std::to_string(maxSide);
    return false;
  }
  // Every colour type and depth becomes 8-bit RGBA.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  // Adds an opaque alpha only where the image has none; transparency from the file is kept. Each
  // pixel then takes four bytes, which the buffer size below relies on.
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  image.width = static_cast<int>(width);
  image.height = static_cast<int>(height);
  image.pixels.assign(static_cast<size_t>(width) * height * 4, 0);
  // An interlaced image comes in several passes, each filling in more pixels of the same rows, so
  // every pass must go over the same buffer. Other images take one pass.
  for (int pass = 0; pass < passes; ++pass) {
    for (png_uint_32 y = 0; y < height; ++y) {
      png_read_row(png, image.pixels.data() + y * width * 4, nullptr);
    }
  }
  // Reads on to the end of the PNG, so a file cut off after its last row still fails through the
  // setjmp above.
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);
  return true;
}

}  // namespace host
