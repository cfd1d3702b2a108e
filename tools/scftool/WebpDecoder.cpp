// A WebP through libwebp, as RGBA: a still picture, or an animation's first
// frame on its canvas.
#include <webp/decode.h>
#include <webp/demux.h>

#include <cstring>
#include <iterator>

#include "PictureDecoders.h"
#include "PictureFile.h"

namespace scftool {
namespace {

std::string Damaged(const std::string& why) {
  return "a damaged or cut-short WebP file (" + why + ")";
}

// libwebp's statuses, in their order. A file can only cause a bitstream
// error, a feature not supported or too little data; the rest are libwebp's
// own failures.
constexpr const char* kStatusTexts[] = {
    "decoded",
    "out of memory",
    "an invalid parameter",
    "a bitstream error",
    "a feature libwebp does not support",
    "suspended",
    "aborted",
    "not enough data",
};
static_assert(std::size(kStatusTexts) == VP8_STATUS_NOT_ENOUGH_DATA + 1);

const char* StatusText(VP8StatusCode status) { return kStatusTexts[status]; }

bool FirstFrame(const std::string& bytes, host::RgbaImage& image, std::string& reason) {
  WebPData data{reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
  // libwebp's default options: RGBA, no threads.
  WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, nullptr);
  if (decoder == nullptr) return reason = Damaged("its animation could not be read"), false;
  WebPAnimInfo info;
  WebPAnimDecoderGetInfo(decoder, &info);  // fails only without a decoder
  uint8_t* canvas = nullptr;
  int timestamp = 0;
  bool ok = WebPAnimDecoderGetNext(decoder, &canvas, &timestamp) != 0;
  if (ok) {
    image.width = static_cast<int>(info.canvas_width);
    image.height = static_cast<int>(info.canvas_height);
    image.pixels.assign(canvas, canvas + static_cast<size_t>(image.width) * image.height * 4);
  } else {
    reason = Damaged("its first frame could not be decoded");
  }
  WebPAnimDecoderDelete(decoder);
  return ok;
}

}  // namespace

bool DecodeWebp(const std::string& bytes, host::RgbaImage& image, std::string& reason) {
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  WebPDecoderConfig config;
  if (!WebPInitDecoderConfig(&config)) return reason = "libwebp failed", false;
  VP8StatusCode status = WebPGetFeatures(data, bytes.size(), &config.input);
  if (status != VP8_STATUS_OK) return reason = Damaged(StatusText(status)), false;
  // An animation's size is its canvas's, refused before libwebp allocates
  // the canvas.
  reason = SizeRefusal(static_cast<uint64_t>(config.input.width),
                       static_cast<uint64_t>(config.input.height));
  if (!reason.empty()) return false;
  if (config.input.has_animation) return FirstFrame(bytes, image, reason);
  image.width = config.input.width;
  image.height = config.input.height;
  size_t stride = static_cast<size_t>(image.width) * 4;
  image.pixels.assign(stride * static_cast<size_t>(image.height), 0);
  config.output.colorspace = MODE_RGBA;
  config.output.is_external_memory = 1;
  config.output.u.RGBA.rgba = image.pixels.data();
  config.output.u.RGBA.stride = static_cast<int>(stride);
  config.output.u.RGBA.size = image.pixels.size();
  status = WebPDecode(data, bytes.size(), &config);
  WebPFreeDecBuffer(&config.output);
  if (status != VP8_STATUS_OK) return reason = Damaged(StatusText(status)), false;
  return true;
}

}  // namespace scftool
