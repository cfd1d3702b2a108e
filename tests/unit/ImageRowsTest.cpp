// GetImage and PutImage move whole rows, on the screen array directly or
// through the machine's row services; both must give what a pixel-by-pixel
// reference gives, wherever the area lies and whatever its width.
#include <gtest/gtest.h>

#include <vector>

#include "platform/Graph.h"
#include "platform/core/GraphState.h"
#include "platform/core/ImageLayout.h"
#include "platform/host/pc/MachineState.h"
#include "support/TestSupport.h"

using namespace testing_support;

namespace {

struct Area {
  int x1, y1, x2, y2;
};

// Boxes at each edge of the screen and past it, widths round the packing
// boundaries (8 pixels a plane byte, 128 a chunk), one whole row.
const Area kAreas[] = {
    {95, 95, 135, 125}, {0, 0, 6, 2},         {0, 0, 7, 0},      {1, 1, 9, 3},
    {-5, 10, 20, 12},   {630, 340, 645, 355}, {-3, -3, 4, 4},    {600, 0, 639, 1},
    {10, 20, 136, 21},  {10, 20, 137, 21},    {10, 20, 138, 21}, {-130, 5, 130, 6},
    {0, 349, 639, 349}, {-1, 100, 640, 101},  {500, -2, 780, 1}, {300, 345, 300, 360},
};
const uint16_t kModes[] = {CopyPut, XORPut, OrPut, AndPut, NotPut};

uint8_t Noise(int x, int y, int seed) {
  return static_cast<uint8_t>((x * 7 + y * 13 + seed * 5 + (x * y) % 11) & 15);
}

void Paint(int seed) {
  auto& pixels = host::TheMachine().graphics.pixels;
  for (int y = 0; y < 350; ++y) {
    for (int x = 0; x < 640; ++x) pixels[y][x] = Noise(x, y, seed);
  }
}

bool On(int x, int y) { return x >= 0 && y >= 0 && x < 640 && y < 350; }

std::vector<uint8_t> ReferenceImage(const Area& a) {
  uint32_t w = static_cast<uint32_t>(a.x2 - a.x1 + 1), h = static_cast<uint32_t>(a.y2 - a.y1 + 1);
  std::vector<uint8_t> image(image_layout::ImageBytes(w, h));
  image_layout::StartImage(image.data(), w, h);
  for (uint32_t r = 0; r < h; ++r) {
    for (uint32_t c = 0; c < w; ++c) {
      int x = a.x1 + static_cast<int>(c), y = a.y1 + static_cast<int>(r);
      if (On(x, y)) image_layout::SetPixel(image.data(), c, r, ScreenPixel(x, y));
    }
  }
  return image;
}

uint8_t Combined(uint8_t screen, uint8_t image, uint16_t mode) {
  switch (mode) {
    case XORPut:
      return screen ^ image;
    case OrPut:
      return screen | image;
    case AndPut:
      return screen & image;
    case NotPut:
      return static_cast<uint8_t>(~image & 15);
    default:
      return image;
  }
}

class ImageRowsTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    BootGraphics();
    // Without the screen array the library goes through the row services,
    // as on a machine whose screen is bit planes.
    if (!GetParam()) TheGraph.pixels = nullptr;
  }
};

}  // namespace

TEST_P(ImageRowsTest, GetImageEqualsThePixelByPixelImage) {
  Paint(1);
  for (const Area& a : kAreas) {
    std::vector<uint8_t> expected = ReferenceImage(a);
    std::vector<uint8_t> image(expected.size(), 0xA5);
    GetImage(static_cast<int16_t>(a.x1), static_cast<int16_t>(a.y1), static_cast<int16_t>(a.x2),
             static_cast<int16_t>(a.y2), image.data());
    EXPECT_EQ(image, expected) << a.x1 << "," << a.y1 << " - " << a.x2 << "," << a.y2;
  }
}

TEST_P(ImageRowsTest, PutImageCombinesEachPixelOnTheScreenAndNothingElse) {
  for (const Area& a : kAreas) {
    for (uint16_t mode : kModes) {
      Paint(2);
      std::vector<uint8_t> image = ReferenceImage(a);
      Paint(3);
      const uint8_t* screen = &host::TheMachine().graphics.pixels[0][0];
      std::vector<uint8_t> before(screen, screen + 640 * 350);
      // Put it one pixel right and down of where it was taken: the image's
      // columns and the screen's bytes do not line up.
      int px = a.x1 + 1, py = a.y1 + 1;
      PutImage(static_cast<int16_t>(px), static_cast<int16_t>(py), image.data(), mode);
      int w = a.x2 - a.x1 + 1, h = a.y2 - a.y1 + 1;
      int wrong = 0;
      for (int y = 0; y < 350; ++y) {
        for (int x = 0; x < 640; ++x) {
          uint8_t was = before[static_cast<size_t>(y * 640 + x)];
          int c = x - px, r = y - py;
          bool inside = c >= 0 && r >= 0 && c < w && r < h;
          uint8_t want = inside
                             ? Combined(was,
                                        image_layout::Pixel(image.data(), static_cast<uint32_t>(c),
                                                            static_cast<uint32_t>(r)),
                                        mode)
                             : was;
          wrong += ScreenPixel(x, y) != want;
        }
      }
      EXPECT_EQ(wrong, 0) << "area " << a.x1 << "," << a.y1 << " - " << a.x2 << "," << a.y2
                          << " mode " << mode;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Paths, ImageRowsTest, ::testing::Values(true, false),
                         [](const auto& info) {
                           return info.param ? "ScreenArray" : "RowServices";
                         });
