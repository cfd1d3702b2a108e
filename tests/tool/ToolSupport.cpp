#include "ToolSupport.h"

#include <gif_lib.h>
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <filesystem>

namespace tool_testing {

using namespace testing_support;

RunResult RunTool(const std::vector<std::string>& args, const std::string& folder) {
  std::vector<std::string> argv = {SCFTOOL_BINARY};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunProgram(argv, folder);
}

void WriteRgbaPng(const std::string& path, int width, int height,
                  const std::vector<uint32_t>& pixels) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> bytes;
  for (uint32_t p : pixels) {
    for (int shift : {24, 16, 8, 0}) bytes.push_back(static_cast<uint8_t>(p >> shift));
  }
  ASSERT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, bytes.data(), 0, nullptr))
      << image.message;
}

host::IndexedImage ReadPicture(const std::string& path) {
  host::IndexedImage image;
  std::string error;
  EXPECT_TRUE(host::ReadPalettePng(path, image, error)) << error;
  return image;
}

GifFrames ReadGif(const std::string& path) {
  GifFrames result;
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  EXPECT_NE(gif, nullptr) << path;
  if (gif == nullptr) return result;
  EXPECT_EQ(DGifSlurp(gif), GIF_OK);
  result.width = gif->SWidth;
  result.height = gif->SHeight;
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& frame = gif->SavedImages[i];
    size_t size = static_cast<size_t>(frame.ImageDesc.Width) * frame.ImageDesc.Height;
    result.frames.emplace_back(frame.RasterBits, frame.RasterBits + size);
    for (int e = 0; e < frame.ExtensionBlockCount; ++e) {
      const ExtensionBlock& block = frame.ExtensionBlocks[e];
      if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
          std::string(reinterpret_cast<char*>(block.Bytes), 11) == "NETSCAPE2.0") {
        result.loops = true;
      }
    }
  }
  DGifCloseFile(gif, &error);
  return result;
}

std::vector<uint8_t> Cut(const host::IndexedImage& image, int left, int top, int width,
                         int height) {
  std::vector<uint8_t> pixels;
  for (int y = top; y < top + height; ++y) {
    for (int x = left; x < left + width; ++x) pixels.push_back(PixelAt(image, x, y));
  }
  return pixels;
}

std::vector<uint8_t> CaptureBoxOf(const host::IndexedImage& screen) {
  return Cut(screen, 95, 95, 41, 31);
}

std::vector<std::vector<uint8_t>> ViewerFrames(const std::string& folder) {
  std::string keys;
  for (int i = 0; i < 15; ++i) keys += "M ";
  RunResult r = RunScfview(folder, keys + "esc");
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  std::vector<std::vector<uint8_t>> frames;
  for (int k = 1; k <= 16; ++k) {
    char name[32];
    std::snprintf(name, sizeof name, "/snap/screen-%04d.png", k);
    frames.push_back(CaptureBoxOf(ReadSnapshot(folder + name)));
  }
  return frames;
}

bool PathExists(const std::string& path) { return std::filesystem::exists(path); }

std::vector<std::string> Entries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace tool_testing
