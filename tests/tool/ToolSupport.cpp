#include "ToolSupport.h"

#include <gif_lib.h>
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <filesystem>

#include "PictureMaking.h"

namespace tool_testing {

using namespace testing_support;

RunResult RunTool(const std::vector<std::string>& args, const std::string& folder) {
  std::vector<std::string> argv = {SCFTOOL_BINARY};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunProgram(argv, folder);
}

void WriteRgbaPng(const std::string& path, int width, int height,
                  const std::vector<uint32_t>& pixels) {
  WriteBytes(path, PngOf(width, height, pixels));
}

std::vector<uint32_t> ReadRgbaPng(const std::string& path, int& width, int& height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  std::vector<uint32_t> pixels;
  EXPECT_TRUE(png_image_begin_read_from_file(&image, path.c_str())) << image.message;
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> bytes(PNG_IMAGE_SIZE(image));
  EXPECT_TRUE(png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) << image.message;
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  for (size_t i = 0; i + 3 < bytes.size(); i += 4) {
    pixels.push_back(static_cast<uint32_t>(bytes[i]) << 24 | bytes[i + 1] << 16 |
                     bytes[i + 2] << 8 | bytes[i + 3]);
  }
  return pixels;
}

host::IndexedImage FrameSheetOf(const std::string& folder, const std::string& file) {
  RunResult r = RunTool({"frames", file, "-o", file + ".frames.png", "--force"}, folder);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  return ReadPicture(folder + "/" + file + ".frames.png");
}

std::string PngFromChunks(const std::vector<std::pair<std::string, std::string>>& chunks) {
  auto bigEndian = [](uint32_t v) {
    return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 8), static_cast<char>(v)};
  };
  std::string file = "\x89PNG\r\n\x1a\n";
  for (const auto& [type, data] : chunks) {
    std::string typed = type + data;
    file += bigEndian(static_cast<uint32_t>(data.size())) + typed;
    file += bigEndian(static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()))));
  }
  return file;
}

std::string PngHeader(int width, int height, int depth, int colourType) {
  std::string header(13, '\0');
  for (int i = 0; i < 4; ++i) {
    header[static_cast<size_t>(i)] = static_cast<char>(width >> (24 - 8 * i));
    header[static_cast<size_t>(4 + i)] = static_cast<char>(height >> (24 - 8 * i));
  }
  header[8] = static_cast<char>(depth);
  header[9] = static_cast<char>(colourType);
  return header;
}

std::string Compressed(const std::string& bytes, size_t zerosAfter) {
  z_stream stream{};
  EXPECT_EQ(deflateInit(&stream, 9), Z_OK);
  std::string out;
  std::vector<Bytef> buffer(1 << 16);
  const std::string zeros(1 << 20, '\0');
  auto feed = [&](const std::string& in, int flush) {
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    stream.avail_in = static_cast<uInt>(in.size());
    do {
      stream.next_out = buffer.data();
      stream.avail_out = static_cast<uInt>(buffer.size());
      deflate(&stream, flush);
      out.append(reinterpret_cast<char*>(buffer.data()), buffer.size() - stream.avail_out);
    } while (stream.avail_out == 0);
  };
  feed(bytes, Z_NO_FLUSH);
  for (; zerosAfter > zeros.size(); zerosAfter -= zeros.size()) feed(zeros, Z_NO_FLUSH);
  feed(zeros.substr(0, zerosAfter), Z_FINISH);
  deflateEnd(&stream);
  return out;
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

std::vector<std::string> Entries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace tool_testing
