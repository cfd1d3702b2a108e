// Where the screen goes in the window and how it is scaled.
#include <gtest/gtest.h>

#include <vector>

#include "platform/host/displays/window/WindowPicture.h"

using host::DrawPicture;
using host::FitPicture;
using host::GraphicsScreen;
using host::PictureArea;

TEST(WindowPicture, InitialSizes) {
  // The scale multiplies both sides. With square pixels the height is 350 lines per step;
  // otherwise it is stretched to 480, which makes the picture 4:3.
  const struct {
    int scale;
    bool square;
    int width, height;
  } cases[] = {{1, false, 640, 480},
               {2, false, 1280, 960},
               {8, false, 5120, 3840},
               {1, true, 640, 350},
               {2, true, 1280, 700}};
  for (const auto& c : cases) {
    int w = 0, h = 0;
    host::InitialWindowSize(c.scale, c.square, w, h);
    EXPECT_EQ(w, c.width);
    EXPECT_EQ(h, c.height);
  }
}

TEST(WindowPicture, FitsCentredWithBars) {
  // The tighter side sets the size and the rest is halved into bars: at 1000 by 1000 the height is
  // 1000 * 3 / 4 = 750, leaving (1000 - 750) / 2 = 125 above. With square pixels, 1920 wide gives
  // 1920 * 350 / 640 = 1050 high. A 1 by 1 window still gets one pixel, and one without width gets
  // an empty area.
  const struct {
    int w, h;
    bool square;
    PictureArea want;
  } cases[] = {
      {1280, 960, false, {0, 0, 1280, 960}},
      {1000, 1000, false, {0, 125, 1000, 750}},
      {1200, 600, false, {200, 0, 800, 600}},
      {1280, 700, true, {0, 0, 1280, 700}},
      {1920, 1200, true, {0, 75, 1920, 1050}},
      {1, 1, false, {0, 0, 1, 1}},
      {0, 10, false, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    PictureArea a = FitPicture(c.w, c.h, c.square);
    EXPECT_EQ(a.x, c.want.x) << c.w << "x" << c.h;
    EXPECT_EQ(a.y, c.want.y) << c.w << "x" << c.h;
    EXPECT_EQ(a.width, c.want.width) << c.w << "x" << c.h;
    EXPECT_EQ(a.height, c.want.height) << c.w << "x" << c.h;
  }
}

TEST(WindowPicture, NearestNeighbourFillsTheAreaAndBlacksTheRest) {
  auto screen = std::make_unique<GraphicsScreen>();
  for (int y = 0; y < host::kScreenHeight; ++y) {
    for (int x = 0; x < host::kScreenWidth; ++x) {
      // Leaving out colour 0 lets the checks below tell the picture from the bars, which are drawn
      // in palette[0].
      screen->pixels[y][x] = static_cast<uint8_t>((x + 3 * y) % 15 + 1);  // never 0
    }
  }
  uint32_t palette[16];
  for (int i = 0; i < 16; ++i) palette[i] = 0x100u * static_cast<uint32_t>(i);
  // The pitch is in bytes: 4012 a row, which is 1003 pixels, three of them padding.
  const int w = 1000, h = 1000, pitch = w * 4 + 12;  // rows with padding
  // The fill value is not in the palette, so a pixel that was never written shows up.
  std::vector<uint32_t> pixels(static_cast<size_t>(pitch / 4) * h, 0xDEADBEEF);
  PictureArea area = FitPicture(w, h, false);
  DrawPicture(*screen, palette, pixels.data(), pitch, w, h, area);
  auto at = [&](int x, int y) { return pixels[static_cast<size_t>(y) * (pitch / 4) + x]; };
  for (int y = 0; y < h; ++y) {
    // The area is 1000 by 750 at (0, 125), with bars only above and below, so the row alone
    // decides.
    bool inside = y >= area.y && y < area.y + area.height;
    for (int x = 0; x < w; ++x) {
      if (!inside) {
        ASSERT_EQ(at(x, y), palette[0]) << x << "," << y;
        continue;
      }
      ASSERT_NE(at(x, y), palette[0]) << x << "," << y;
    }
    // The first element past the visible row must still hold the fill value, or the drawing ran
    // over the row's end.
    ASSERT_EQ(pixels[static_cast<size_t>(y) * (pitch / 4) + w], 0xDEADBEEFu);  // padding kept
  }
  // Each screen pixel lies under the centre of where it is shown.
  for (int y = 0; y < host::kScreenHeight; ++y) {
    for (int x = 0; x < host::kScreenWidth; ++x) {
      // Doubling keeps the half pixel of the centre in whole numbers. For x = 1 and 640 columns
      // this is 3 * 1000 / 1280, cut to 2, where the exact centre is 2.34.
      int wx = area.x + static_cast<int>((2L * x + 1) * area.width / (2L * host::kScreenWidth));
      int wy = area.y + static_cast<int>((2L * y + 1) * area.height / (2L * host::kScreenHeight));
      ASSERT_EQ(at(wx, wy), palette[screen->pixels[y][x]]) << x << "," << y;
    }
  }
}
