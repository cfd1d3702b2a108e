// A WebP through libwebp, as RGBA: a still picture, or an animation's first
// frame on its canvas.
#include <webp/decode.h>
#include <webp/demux.h>

#include <cstring>

#include "PictureDecoders.h"
#include "PictureFile.h"

namespace scftool {
namespace {

std::string Damaged(const std::string& why) {
  return "a damaged or cut-short WebP file (" + why + ")";
}

const char* StatusText(VP8StatusCode status) {
  switch (status) {
    case VP8_STATUS_OUT_OF_MEMORY:
      return "out of memory";
    case VP8_STATUS_INVALID_PARAM:
      return "an invalid parameter";
    case VP8_STATUS_BITSTREAM_ERROR:
      return "a bitstream error";
    case VP8_STATUS_UNSUPPORTED_FEATURE:
      return "a feature libwebp does not support";
    case VP8_STATUS_SUSPENDED:
      return "suspended";
    case VP8_STATUS_USER_ABORT:
      return "aborted";
    case VP8_STATUS_NOT_ENOUGH_DATA:
      return "not enough data";
    case VP8_STATUS_OK:
      break;
  }
  return "decoded";
}

bool FirstFrame(const std::string& bytes, host::RgbaImage& image, std::string& reason) {
  WebPData data{reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
  WebPAnimDecoderOptions options;
  if (!WebPAnimDecoderOptionsInit(&options)) return reason = "libwebp failed", false;
  options.color_mode = MODE_RGBA;
  options.use_threads = 0;
  WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
  if (decoder == nullptr) return reason = Damaged("its animation could not be read"), false;
  WebPAnimInfo info;
  uint8_t* canvas = nullptr;
  int timestamp = 0;
  bool ok = WebPAnimDecoderGetInfo(decoder, &info) != 0;
  if (ok && !(reason = SizeRefusal(info.canvas_width, info.canvas_height)).empty())
    ok = false;
  else if (ok && !WebPAnimDecoderGetNext(decoder, &canvas, &timestamp)) {
    reason = Damaged("its first frame could not be decoded");
    ok = false;
  }
  if (ok) {
    image.width = static_cast<int>(info.canvas_width);
    image.height = static_cast<int>(info.canvas_height);
    image.pixels.assign(canvas, canvas + static_cast<size_t>(image.width) * image.height * 4);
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
  if (config.input.has_animation) return FirstFrame(bytes, image, reason);
  reason = SizeRefusal(static_cast<uint64_t>(config.input.width),
                       static_cast<uint64_t>(config.input.height));
  if (!reason.empty()) return false;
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
