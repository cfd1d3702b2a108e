// The web page's PNG encoder against libpng's reading of what it wrote.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

#include "platform/host/png/LeanPng.h"
#include "platform/host/png/Png.h"

namespace {

// Seeding with the kind makes a picture the same on every run. Its pixels stay within 0 to 15, the
// numbers a palette of 16 colours can hold.
host::IndexedImage Picture(int width, int height, int kind) {
  host::IndexedImage image{width, height, std::vector<uint8_t>(size_t(width) * height)};
  std::mt19937 random(static_cast<unsigned>(kind));
  for (size_t i = 0; i < image.pixels.size(); ++i) {
    switch (kind) {
      case 0:
        image.pixels[i] = 0;
        break;  // one long run
      case 1:
        image.pixels[i] = static_cast<uint8_t>(random() % 16);
        break;  // no runs
      case 2:
        image.pixels[i] = static_cast<uint8_t>((i / 7) % 16);
        break;  // short runs
      default:
        // The first 300 pixels are 15, the next 600 are random zeros and ones, and pixel 900
        // starts a block of 15 again, so runs and noise meet within one picture.
        image.pixels[i] = static_cast<uint8_t>((i / 300) % 3 == 0 ? 15 : random() % 2);
    }
  }
  return image;
}

TEST(LeanPng, ReadsBackAsTheSameColourNumbers) {
  const int sizes[][2] = {{640, 350}, {640, 200}, {1, 1}, {259, 3}, {30, 30}};
  for (auto [width, height] : sizes) {
    for (int kind = 0; kind < 4; ++kind) {
      SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height) + " kind " +
                   std::to_string(kind));
      host::IndexedImage image = Picture(width, height, kind);
      std::string bytes = host::EncodeLeanPalettePng(image);
      std::string expected;
      // The second encoder supplies only the palette chunk to compare with; the two files as a
      // whole may differ, since the pixels are judged by reading them back.
      ASSERT_TRUE(host::EncodePalettePng(image, false, expected));
      std::string path = testing::TempDir() + "lean.png";
      FILE* file = std::fopen(path.c_str(), "wb");
      ASSERT_NE(file, nullptr);
      std::fwrite(bytes.data(), 1, bytes.size(), file);
      std::fclose(file);
      host::IndexedImage read;
      std::string error;
      ASSERT_TRUE(host::ReadPalettePng(path, read, error)) << error;
      EXPECT_EQ(read.width, width);
      EXPECT_EQ(read.height, height);
      EXPECT_EQ(read.pixels, image.pixels);
      // The palette chunk as the native snapshot writes it.
      size_t mine = bytes.find("PLTE"), native = expected.find("PLTE");
      ASSERT_NE(mine, std::string::npos);
      // A chunk's length stands in the 4 bytes before its type. The 60 bytes compared are that
      // length, the type, 16 colours of 3 bytes and the 4-byte checksum.
      EXPECT_EQ(bytes.substr(mine - 4, 4 + 4 + 48 + 4),
                expected.substr(native - 4, 4 + 4 + 48 + 4));
    }
  }
}

}  // namespace
