// A JPEG through libjpeg-turbo, as RGBA.
#include <csetjmp>
#include <cstddef>
#include <cstdio>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

#include "PictureDecoders.h"
#include "PictureFile.h"

namespace scftool {
namespace {

// A progressive file may hold any number of scans, each a pass over the
// whole picture: a small file could keep the decoder busy for minutes.
constexpr int kMostScans = 500;

// libjpeg ends an error (and here a warning: a damaged file decodes to grey
// rows with only a warning) with a longjmp back to DecodeJpeg, after keeping
// its message.
struct Decoding {
  jpeg_decompress_struct info{};
  jpeg_error_mgr errors{};
  jpeg_progress_mgr progress{};
  std::jmp_buf jump{};
  char reason[JMSG_LENGTH_MAX] = "";
};

Decoding& Of(j_common_ptr common) { return *reinterpret_cast<Decoding*>(common); }

[[noreturn]] void Fail(j_common_ptr common) {
  (*common->err->format_message)(common, Of(common).reason);
  std::longjmp(Of(common).jump, 1);
}

void Warn(j_common_ptr common, int level) {
  if (level < 0) Fail(common);  // level 0 and up are trace messages
}

void CountScans(j_common_ptr common) {
  auto* info = reinterpret_cast<j_decompress_ptr>(common);
  if (info->input_scan_number <= kMostScans) return;
  std::snprintf(Of(common).reason, sizeof Of(common).reason, "more than %d scans", kMostScans);
  std::longjmp(Of(common).jump, 1);
}

// Adobe's CMYK files hold each part inverted, as browsers read them.
void CmykToRgba(uint8_t* row, int width, bool inverted) {
  for (int x = 0; x < width; ++x, row += 4) {
    int c = row[0], m = row[1], y = row[2], k = row[3];
    if (!inverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
    row[0] = static_cast<uint8_t>(c * k / 255);
    row[1] = static_cast<uint8_t>(m * k / 255);
    row[2] = static_cast<uint8_t>(y * k / 255);
    row[3] = 0xFF;
  }
}

}  // namespace

bool DecodeJpeg(const std::string& bytes, host::RgbaImage& image, std::string& reason) {
  Decoding d;
  d.info.err = jpeg_std_error(&d.errors);
  d.errors.error_exit = Fail;
  d.errors.emit_message = Warn;
  // The decoding record starts with the common fields Of() reads through.
  static_assert(offsetof(Decoding, info) == 0);
  if (setjmp(d.jump) != 0) {
    jpeg_destroy_decompress(&d.info);
    reason = std::string("a damaged or cut-short JPEG file (") + d.reason + ")";
    return false;
  }
  jpeg_create_decompress(&d.info);
  d.progress.progress_monitor = CountScans;
  d.info.progress = &d.progress;
  d.info.mem->max_memory_to_use = static_cast<long>(kLargestDecodedBytes);
  jpeg_mem_src(&d.info, reinterpret_cast<const unsigned char*>(bytes.data()),
               static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&d.info, TRUE);
  if (std::string refusal = SizeRefusal(d.info.image_width, d.info.image_height);
      !refusal.empty()) {
    jpeg_destroy_decompress(&d.info);
    reason = refusal;
    return false;
  }
  bool cmyk = d.info.jpeg_color_space == JCS_CMYK || d.info.jpeg_color_space == JCS_YCCK;
  d.info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
  jpeg_start_decompress(&d.info);
  image.width = static_cast<int>(d.info.output_width);
  image.height = static_cast<int>(d.info.output_height);
  size_t stride = static_cast<size_t>(image.width) * 4;
  image.pixels.assign(stride * static_cast<size_t>(image.height), 0);
  while (d.info.output_scanline < d.info.output_height) {
    JSAMPROW row = &image.pixels[d.info.output_scanline * stride];
    jpeg_read_scanlines(&d.info, &row, 1);
    if (cmyk) CmykToRgba(row, image.width, d.info.saw_Adobe_marker);
  }
  // The rest of the file (markers after the last scan) changes no pixel.
  jpeg_abort_decompress(&d.info);
  jpeg_destroy_decompress(&d.info);
  return true;
}

}  // namespace scftool
