// The screen as a sixel image and its size on a pixel terminal.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/displays/terminal/TerminalImage.h"

using host::ScaledPicture;

namespace {

// The pixels a sixel image paints, as colour register numbers; -1 where it
// paints nothing. Reads the subset the display writes: raster attributes,
// colour definitions and selections, repeats, '$' and '-'.
std::vector<int> DecodeSixel(const std::string& bytes, int& width, int& height) {
  // The 'q' ends the control string's own parameters, so the quote sought after it opens the
  // raster attributes.
  size_t at = bytes.find('q');
  size_t raster = bytes.find('"', at);
  int pan = 0, pad = 0;
  // The third and fourth numbers are the size: "1;1;853;467 gives 853 by 467.
  std::sscanf(bytes.c_str() + raster + 1, "%d;%d;%d;%d", &pan, &pad, &width, &height);
  std::vector<int> pixels(static_cast<size_t>(width) * height, -1);
  int x = 0, band = 0, colour = 0;
  // The raster's digits and semicolons pass through the loop unread, since they lie below '?' and
  // match no branch.
  size_t i = raster + 1;
  while (i < bytes.size() && bytes[i] != '\x1b') {
    char c = bytes[i];
    if (c == '#') {
      size_t end = i + 1;
      // strtol stops at the first semicolon, so "#6;2;67;33;0" yields register 6, and the loop
      // below skips the definition's remaining numbers.
      colour = static_cast<int>(std::strtol(bytes.c_str() + end, nullptr, 10));
      while (end < bytes.size() && (std::isdigit(bytes[end]) || bytes[end] == ';')) ++end;
      i = end;
      continue;
    }
    int repeat = 1;
    if (c == '!') {
      size_t end = i + 1;
      // "!12~" paints twelve columns: the count is read here, then c becomes the data character
      // behind the digits.
      repeat = static_cast<int>(std::strtol(bytes.c_str() + end, nullptr, 10));
      while (std::isdigit(bytes[end])) ++end;
      i = end;
      c = bytes[i];
    }
    if (c == '$') {
      // Back to the left edge in the same band, so that another colour can fill the gaps the last
      // one left.
      x = 0;
    } else if (c == '-') {
      x = 0;
      band += 6;
    } else if (c >= '?' && c <= '~') {
      for (int r = 0; r < repeat; ++r, ++x) {
        for (int k = 0; k < 6; ++k) {
          // The lowest bit is the top row: '@' (1) paints the top pixel alone, '~' (63) all six.
          if (((c - '?') >> k) & 1) {
            int y = band + k;
            // A height that is no multiple of 6 leaves bits below the image: 467 rows are 77 bands
            // and 5 rows of another.
            if (y < height && x < width) pixels[static_cast<size_t>(y) * width + x] = colour;
          }
        }
      }
    }
    ++i;
  }
  return pixels;
}

}  // namespace

TEST(TerminalImage, ThePictureIsAsLargeAsTheAreaAndTheLimitAllow) {
  struct Case {
    int areaWidth, areaHeight, limitWidth, limitHeight;
    bool square;
    int width, height;
  };
  const Case cases[] = {
      {1280, 960, 0, 0, false, 1280, 960},
      {1920, 960, 0, 0, false, 1280, 960},        // the height decides
      {1200, 767, 1000, 1000, false, 1000, 750},  // xterm's largest sixel image decides
      {1280, 960, 0, 0, true, 1280, 700},
      {640, 350, 0, 0, true, 640, 350},
      {1, 1, 0, 0, false, 1, 1},
  };
  for (const Case& c : cases) {
    int width = 0, height = 0;
    host::PixelPictureSize(c.areaWidth, c.areaHeight, c.limitWidth, c.limitHeight, c.square, width,
                           height);
    EXPECT_EQ(width, c.width) << c.areaWidth << "x" << c.areaHeight;
    EXPECT_EQ(height, c.height) << c.areaWidth << "x" << c.areaHeight;
  }
}

TEST(TerminalImage, SixelPaintsEveryPixelOfTheRowsInItsColour) {
  auto screen = std::make_unique<host::GraphicsScreen>();
  for (int y = 0; y < host::kScreenHeight; ++y) {
    for (int x = 0; x < host::kScreenWidth; ++x) {
      // Runs stay short and every colour occurs, so both repeats and colour changes are needed to
      // draw this.
      screen->pixels[y][x] = static_cast<uint8_t>((x / 3 + y * 5 + x * y / 7) % 16);
    }
  }
  ScaledPicture picture;
  host::ScalePicture(*screen, 853, 467, picture);
  struct Rows {
    int first, last;
  };
  // The whole picture, then ranges that start inside a band of the whole, of two rows and of one,
  // and the last seven, which need a second band. Rows count from the range's start.
  for (Rows rows : {Rows{0, 466}, Rows{130, 131}, Rows{7, 7}, Rows{460, 466}}) {
    std::string out;
    host::AppendSixel(out, picture, rows.first, rows.last);
    ASSERT_EQ(out.substr(0, 2), "\x1bP");
    ASSERT_EQ(out.substr(out.size() - 2), "\x1b\\");
    // The palette's colours in percent.
    EXPECT_NE(out.find("#6;2;67;33;0"), std::string::npos);
    EXPECT_NE(out.find("#15;2;100;100;100"), std::string::npos);
    int width = 0, height = 0;
    std::vector<int> pixels = DecodeSixel(out, width, height);
    ASSERT_EQ(width, 853);
    ASSERT_EQ(height, rows.last - rows.first + 1);
    int wrong = 0;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        // Counting mismatches gives one failure line instead of up to 398,351.
        wrong += pixels[static_cast<size_t>(y) * width + x] != picture.Row(rows.first + y)[x];
      }
    }
    EXPECT_EQ(wrong, 0) << rows.first << " to " << rows.last;
  }
}

TEST(TerminalImage, ScalingTakesThePixelUnderEachCentre) {
  auto screen = std::make_unique<host::GraphicsScreen>();
  for (int y = 0; y < host::kScreenHeight; ++y) {
    for (int x = 0; x < host::kScreenWidth; ++x) {
      // A step right changes the colour by 1 and a step down by 3, so a sample one pixel off
      // shows.
      screen->pixels[y][x] = static_cast<uint8_t>((x + 3 * y) % 16);
    }
  }
  ScaledPicture picture;
  host::ScalePicture(*screen, 1280, 700, picture);  // twice: each pixel 2 x 2
  EXPECT_EQ(picture.Row(0)[0], screen->pixels[0][0]);
  EXPECT_EQ(picture.Row(1)[1], screen->pixels[0][0]);
  EXPECT_EQ(picture.Row(2)[3], screen->pixels[1][1]);
  EXPECT_EQ(picture.Row(699)[1279], screen->pixels[349][639]);
  host::ScalePicture(*screen, 320, 175, picture);  // half: the second of each pair
  // The centre of the first halved pixel lies at 1.0 in the source, which belongs to pixel 1, not
  // 0.
  EXPECT_EQ(picture.Row(0)[0], screen->pixels[1][1]);
  EXPECT_EQ(picture.Row(174)[319], screen->pixels[349][639]);
}
