#include "PictureMaking.h"

#include <gif_lib.h>
#include <png.h>
#include <webp/encode.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

namespace tool_testing {
namespace {

std::vector<uint8_t> RgbaBytes(const std::vector<uint32_t>& pixels) {
  std::vector<uint8_t> bytes;
  for (uint32_t p : pixels) {
    for (int shift : {24, 16, 8, 0}) bytes.push_back(static_cast<uint8_t>(p >> shift));
  }
  return bytes;
}

int AppendGif(GifFileType* gif, const GifByteType* data, int length) {
  static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(data), length);
  return length;
}

}  // namespace

namespace {

std::string GifFrames(int width, int height, const std::vector<std::vector<uint32_t>>& frames,
                      bool interlaced) {
  std::vector<uint32_t> colours;  // index 0 transparent
  colours.push_back(0);
  std::vector<std::vector<GifPixelType>> indices(frames.size());
  for (size_t k = 0; k < frames.size(); ++k) {
    for (uint32_t p : frames[k]) {
      if ((p & 0xFF) == 0) {
        indices[k].push_back(0);
        continue;
      }
      auto at = std::find(colours.begin() + 1, colours.end(), p >> 8);
      if (at == colours.end()) at = colours.insert(colours.end(), p >> 8);
      indices[k].push_back(static_cast<GifPixelType>(at - colours.begin()));
    }
  }
  if (colours.size() > 256) return "";
  ColorMapObject* map = GifMakeMapObject(256, nullptr);
  for (size_t i = 0; i < colours.size(); ++i) {
    map->Colors[i] = {static_cast<GifByteType>(colours[i] >> 16),
                      static_cast<GifByteType>(colours[i] >> 8),
                      static_cast<GifByteType>(colours[i])};
  }
  std::string bytes;
  int error = 0;
  GifFileType* gif = EGifOpen(&bytes, AppendGif, &error);
  EGifSetGifVersion(gif, true);
  bool ok = EGifPutScreenDesc(gif, width, height, 8, 0, map) == GIF_OK;
  static const int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
  for (const std::vector<GifPixelType>& frame : indices) {
    GifByteType control[4] = {1, 10, 0, 0};  // index 0 transparent, 0.1 s
    ok = ok && EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, control) == GIF_OK;
    ok = ok && EGifPutImageDesc(gif, 0, 0, width, height, interlaced, nullptr) == GIF_OK;
    for (int pass = 0; pass < (interlaced ? 4 : 1); ++pass) {
      for (int y = interlaced ? kStart[pass] : 0; y < height; y += interlaced ? kStep[pass] : 1) {
        auto* row = const_cast<GifPixelType*>(&frame[static_cast<size_t>(y) * width]);
        ok = ok && EGifPutLine(gif, row, width) == GIF_OK;
      }
    }
  }
  ok = EGifCloseFile(gif, &error) == GIF_OK && ok;
  GifFreeMapObject(map);
  return ok ? bytes : "";
}

}  // namespace

std::string GifOf(int width, int height, const std::vector<uint32_t>& pixels, bool interlaced) {
  return GifFrames(width, height, {pixels}, interlaced);
}

std::string AnimatedGifOf(int width, int height, const std::vector<std::vector<uint32_t>>& frames) {
  return GifFrames(width, height, frames, false);
}

std::string JpegOf(int width, int height, const std::vector<uint32_t>& pixels, int quality) {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &out, &size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = 4;
  info.in_color_space = JCS_EXT_RGBX;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  if (quality == 100) {
    for (int c = 0; c < 3; ++c)
      info.comp_info[c].h_samp_factor = info.comp_info[c].v_samp_factor = 1;
  }
  jpeg_start_compress(&info, TRUE);
  std::vector<uint8_t> rgba = RgbaBytes(pixels);
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = &rgba[static_cast<size_t>(info.next_scanline) * width * 4];
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::string bytes(reinterpret_cast<char*>(out), size);
  std::free(out);
  return bytes;
}

std::string WebpOf(int width, int height, const std::vector<uint32_t>& pixels) {
  std::vector<uint8_t> rgba = RgbaBytes(pixels);
  uint8_t* out = nullptr;
  size_t size = WebPEncodeLosslessRGBA(rgba.data(), width, height, width * 4, &out);
  std::string bytes(reinterpret_cast<char*>(out), size);
  WebPFree(out);
  return bytes;
}

std::string PngOf(int width, int height, const std::vector<uint32_t>& pixels) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> rgba = RgbaBytes(pixels);
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr)) return "";
  std::string bytes(size, '\0');
  if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, rgba.data(), 0, nullptr))
    return "";
  bytes.resize(size);
  return bytes;
}

}  // namespace tool_testing
