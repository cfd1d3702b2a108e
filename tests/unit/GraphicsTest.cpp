#include <gtest/gtest.h>

#include <vector>

#include "platform/Graph.h"
#include "platform/core/GraphState.h"
#include "platform/host/displays/headless/HeadlessDisplay.h"
#include "platform/host/pc/MachineState.h"
#include "support/TestSupport.h"

using namespace testing_support;

namespace {

class GraphicsTest : public ::testing::Test {
 protected:
  void SetUp() override { BootGraphics(); }
};

}  // namespace

TEST_F(GraphicsTest, PutPixelKeepsTheLowFourBitsAndSkipsPointsOffScreen) {
  const std::pair<int16_t, uint8_t> colours[] = {{-2, 14}, {16, 0}, {15, 15}, {-1, 15}, {33, 1}};
  for (auto [colour, shown] : colours) {
    PutPixel(10, 10, colour);
    EXPECT_EQ(ScreenPixel(10, 10), shown) << colour;
  }
  PutPixel(10, 10, 0);
  for (auto [x, y] : {std::pair{-1, 0}, {640, 0}, {0, -1}, {0, 350}, {-32768, 32767}}) {
    PutPixel(static_cast<int16_t>(x), static_cast<int16_t>(y), 5);
  }
  EXPECT_EQ(CountLitPixels(), 0);
  PutPixel(639, 349, 5);
  EXPECT_EQ(ScreenPixel(639, 349), 5);
}

TEST_F(GraphicsTest, RectangleIsAOnePixelOutlineThroughBothCorners) {
  SetLineStyle(SolidLn, 0, NormWidth);
  SetColor(15);
  Rectangle(94, 94, 136, 126);
  EXPECT_EQ(CountLitPixels(), 2 * 43 + 2 * 31);
  for (int x = 94; x <= 136; ++x)
    EXPECT_TRUE(ScreenPixel(x, 94) == 15 && ScreenPixel(x, 126) == 15);
  for (int y = 94; y <= 126; ++y)
    EXPECT_TRUE(ScreenPixel(94, y) == 15 && ScreenPixel(136, y) == 15);
  EXPECT_EQ(ScreenPixel(95, 95), 0);
}

TEST_F(GraphicsTest, ImageOfTheBoxIs750BytesAndXorPutBlanksIt) {
  EXPECT_EQ(ImageSize(95, 95, 135, 125), 750);
  for (int i = 0; i < 200; ++i)
    PutPixel(static_cast<int16_t>(95 + i % 41), static_cast<int16_t>(95 + i * 7 % 31),
             static_cast<int16_t>(i % 16));
  PutPixel(94, 100, 9);  // outside the box: neither captured nor blanked
  std::vector<uint8_t> image(750, 0xAA);
  GetImage(95, 95, 135, 125, image.data());
  std::vector<uint8_t> copy = image;
  PutImage(95, 95, image.data(), XORPut);
  EXPECT_EQ(CountLitPixels(), 1);
  EXPECT_EQ(ScreenPixel(94, 100), 9);
  EXPECT_EQ(image, copy);  // PutImage only reads
  PutImage(95, 95, image.data(), CopyPut);
  std::vector<uint8_t> again(750);
  GetImage(95, 95, 135, 125, again.data());
  EXPECT_EQ(again, image);
  // CopyPut replaces whatever was there.
  std::vector<uint8_t> blank(750);
  PutPixel(94, 100, 0);
  GetImage(200, 200, 240, 230, blank.data());
  PutImage(95, 95, blank.data(), CopyPut);
  EXPECT_EQ(CountLitPixels(), 0);
}

TEST_F(GraphicsTest, InstructionLineStaysInItsTextArea) {
  SetTextStyle(DefaultFont, HorizDir, 1);
  SetColor(15);
  const char* text = "Press LEFT or RIGHT to rotate, ESC to quit";
  OutTextXY(0, 0, Str(text));
  int maxX = 0, maxY = 0;
  for (int y = 0; y < 350; ++y) {
    for (int x = 0; x < 640; ++x) {
      if (ScreenPixel(x, y) == 0) continue;
      EXPECT_EQ(ScreenPixel(x, y), 15);
      maxX = std::max(maxX, x), maxY = std::max(maxY, y);
    }
  }
  EXPECT_LE(maxX, 335);
  EXPECT_LE(maxY, 7);
  EXPECT_GE(maxX, 328);  // the last glyph, 't', is drawn in the last cell
  // Every non-blank character has pixels in its own 8 x 8 cell.
  for (int i = 0; text[i]; ++i) {
    int lit = 0;
    for (int y = 0; y < 8; ++y) {
      for (int x = i * 8; x < i * 8 + 8; ++x) lit += ScreenPixel(x, y) != 0;
    }
    EXPECT_EQ(lit > 0, text[i] != ' ') << i;
  }
}

TEST_F(GraphicsTest, TheLastDrawingCallsAreaIsKept) {
  auto area = [] {
    const machine::DrawnArea& a = TheGraph.lastDrawn;
    return std::vector<int>{a.left, a.top, a.right, a.bottom};
  };
  EXPECT_LT(TheGraph.lastDrawn.right, TheGraph.lastDrawn.left);  // nothing drawn yet
  Rectangle(136, 126, 94, 94);
  EXPECT_EQ(area(), (std::vector<int>{94, 94, 136, 126}));
  std::vector<uint8_t> image(ImageSize(95, 95, 135, 125));
  GetImage(95, 95, 135, 125, image.data());
  EXPECT_EQ(area(), (std::vector<int>{94, 94, 136, 126}));  // reading draws nothing
  PutImage(100, 90, image.data(), XORPut);
  EXPECT_EQ(area(), (std::vector<int>{100, 90, 140, 120}));
  OutTextXY(8, 20, Str("Hi"));
  EXPECT_EQ(area(), (std::vector<int>{8, 20, 23, 27}));
  PutPixel(700, 3, 15);  // off the screen: the area says where it was aimed
  EXPECT_EQ(area(), (std::vector<int>{700, 3, 700, 3}));
}

TEST(GraphicsStartUp, DetectionFollowsTheAdapterAndGraphResultResets) {
  const std::pair<const char*, int16_t> adapters[] = {
      {"vga", 9}, {"ega", 3}, {"cga", 1}, {"hercules", 7}};
  for (auto [name, driver] : adapters) {
    host::Settings settings;
    settings.adapterDriver = driver;
    host::BootMachine(settings, host::MakeHeadlessDisplay());
    int16_t d = 0, m = 0;
    DetectGraph(d, m);
    EXPECT_EQ(d, driver) << name;
  }
  host::BootMachine(host::Settings{}, host::MakeHeadlessDisplay());
  int16_t d = 0, m = 0;
  DetectGraph(d, m);
  EXPECT_EQ(m, 2);  // the VGA's highest mode, which the program does not use
  const uint8_t notADriver[64] = {'M', 'Z'};
  EXPECT_LT(RegisterBGIDriver(notADriver), 0);
  EXPECT_NE(GraphResult(), grOk);
  EXPECT_EQ(GraphResult(), grOk);
  d = VGA, m = VGAMed;
  InitGraph(d, m, Str(""));
  EXPECT_NE(GraphResult(), grOk) << "no driver registered yet";
  EXPECT_GE(RegisterBGIDriver(EgaVgaDriverImage), 0);
  d = VGA, m = VGAMed;
  InitGraph(d, m, Str(""));
  EXPECT_EQ(GraphResult(), grOk);
  EXPECT_TRUE(host::TheMachine().graphicsShown);
}
