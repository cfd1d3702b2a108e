/*
 * Draws sprites with DrawRotatedSprite and reads the screen back to pin down where each cell
 * lands, how many pixels a full sprite covers and which cell wins a shared pixel. The constants
 * and the rounding that those positions rest on are checked by themselves first. The screen keeps
 * what was drawn, so a test that draws again clears it in between, and OffsetOf clears it once it
 * has found its pixel.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <utility>

#include "render/DrawRotatedSprite.h"
#include "support/TestSupport.h"

using namespace testing_support;

namespace {

constexpr int kX = 320, kY = 175;

// Where one cell lands, relative to cell (0, 0), found on the screen.
std::pair<int, int> OffsetOf(int a, int b, int16_t angle) {
  // The screen must be blank on entry, because the first lit pixel found is taken for the cell.
  SpriteRecord sprite = BlankSprite();
  SetCell(sprite, a, b, 9);
  DrawRotatedSprite(sprite, angle, kX, kY);
  // No cell lies further than 29 times the root of 2, about 41, from cell (0, 0), so 60 pixels
  // each way are enough.
  for (int y = kY - 60; y <= kY + 60; ++y) {
    for (int x = kX - 60; x <= kX + 60; ++x) {
      if (ScreenPixel(x, y) != 0) {
        ClearScreen();
        return {x - kX, y - kY};
      }
    }
  }
  ADD_FAILURE() << "cell (" << a << ", " << b << ") not drawn at " << angle;
  // An offset that no expected value equals, so the caller's own check fails as well.
  return {1000, 1000};
}

// The value a Real48 of six bytes stands for.
double Real48(const uint8_t bytes[6]) {
  // A zero exponent byte means zero, whatever the other bytes hold.
  if (bytes[0] == 0) return 0.0;
  double fraction = 0;
  // Bytes 1 to 5 run from lowest to highest and hold 39 bits of fraction; the top bit of byte 5 is
  // the sign and is masked out.
  for (int i = 1; i <= 5; ++i)
    fraction += (i == 5 ? (bytes[i] & 0x7F) : bytes[i]) * std::ldexp(1.0, 8 * (i - 1));
  // The exponent is stored with 129 added and the leading one is not stored. An exponent byte of
  // 0x80 gives one half, and a fraction of about 0.4 makes that 0.7.
  double value = std::ldexp(1.0 + fraction / std::ldexp(1.0, 39), bytes[0] - 129);
  return (bytes[5] & 0x80) ? -value : value;
}

class RendererTest : public ::testing::Test {
 protected:
  void SetUp() override { BootGraphics(); }
};

}  // namespace

TEST(RendererConstants, AreTheRealsTheFramesWereMadeWith) {
  const uint8_t degToRad[6] = {0x7B, 0xF2, 0x06, 0x98, 0xF9, 0x0E};
  const uint8_t yScale[6] = {0x80, 0x33, 0x33, 0x33, 0x33, 0x33};
  // A double holds the 40 significant bits of these numbers exactly, so plain equality is the
  // right test.
  EXPECT_EQ(Real48(degToRad), DegToRad);
  EXPECT_EQ(Real48(yScale), YScale);
  // With 0.7 itself row 5 would come to 3.5 and round up to 4; the value just below it gives 3.
  EXPECT_LT(YScale, 0.7);
}

TEST(RendererRounding, TakesHalvesAwayFromZero) {
  // 3.4995 must be rounded in one step: going by way of 3.5 would give 4.
  const std::pair<double, int> cases[] = {{2.5, 3}, {-2.5, -3}, {2.4999, 2}, {-2.4999, -2},
                                          {0.0, 0}, {-0.5, -1}, {0.5, 1},    {3.4995, 3}};
  for (auto [value, expected] : cases) EXPECT_EQ(RoundHalfAway(value), expected) << value;
}

TEST_F(RendererTest, AngleZeroSquashesRowsAndRoundsRowsFiveFifteenTwentyFiveDown) {
  const int expectedDy[30] = {0,  1,  1,  2,  3,  3,  4,  5,  6,  6,  7,  8,  8,  9,  10,
                              10, 11, 12, 13, 13, 14, 15, 15, 16, 17, 17, 18, 19, 20, 20};
  for (int a : {0, 13, 29}) {
    for (int b = 0; b < 30; ++b) {
      EXPECT_EQ(OffsetOf(a, b, 0), std::make_pair(a, expectedDy[b])) << a << "," << b;
    }
  }
}

TEST_F(RendererTest, OffsetRangesAndCornersAtEachFrameAngle) {
  // The last three fields are the offsets of cells (29, 0), (0, 29) and (29, 29); the ranges are
  // taken over all 900 cells.
  struct Row {
    int16_t angle;
    int dxMin, dxMax, dyMin, dyMax;
    std::pair<int, int> c290, c029, c2929;
  };
  // At -45 cell (29, 0) turns to 20.5 across and 20.5 down. Only the second is then squashed by
  // YScale, to 14.35, which gives {21, 14}.
  const Row rows[] = {
      {0, 0, 29, 0, 20, {29, 0}, {0, 20}, {29, 20}},
      {-23, -11, 27, 0, 27, {27, 8}, {-11, 19}, {15, 27}},
      {-45, -21, 21, 0, 29, {21, 14}, {-21, 14}, {0, 29}},
      {-67, -27, 11, 0, 27, {11, 19}, {-27, 8}, {-15, 27}},
      {-89, -29, 1, 0, 21, {1, 20}, {-29, 0}, {-28, 21}},
      {-111, -37, 0, -7, 19, {-10, 19}, {-27, -7}, {-37, 12}},
      {-133, -41, 0, -14, 15, {-20, 15}, {-21, -14}, {-41, 1}},
      {-155, -39, 0, -18, 9, {-26, 9}, {-12, -18}, {-39, -10}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.angle);
    int dxMin = 99, dxMax = -99, dyMin = 99, dyMax = -99;
    for (int a = 0; a < 30; ++a) {
      for (int b = 0; b < 30; ++b) {
        auto [dx, dy] = OffsetOf(a, b, row.angle);
        dxMin = std::min(dxMin, dx), dxMax = std::max(dxMax, dx);
        dyMin = std::min(dyMin, dy), dyMax = std::max(dyMax, dy);
      }
    }
    EXPECT_EQ(dxMin, row.dxMin);
    EXPECT_EQ(dxMax, row.dxMax);
    EXPECT_EQ(dyMin, row.dyMin);
    EXPECT_EQ(dyMax, row.dyMax);
    EXPECT_EQ(OffsetOf(0, 0, row.angle), std::make_pair(0, 0));
    EXPECT_EQ(OffsetOf(29, 0, row.angle), row.c290);
    EXPECT_EQ(OffsetOf(0, 29, row.angle), row.c029);
    EXPECT_EQ(OffsetOf(29, 29, row.angle), row.c2929);
  }
}

TEST_F(RendererTest, CellsThatDependOnTheExactConstants) {
  // The height here comes to about -7.4997 with DegToRad at 0.017453 and rounds to -7. A fuller
  // value of pi / 180 gives -7.5002 and so -8.
  EXPECT_EQ(OffsetOf(4, 20, -133), std::make_pair(-17, -7));
  EXPECT_EQ(OffsetOf(5, 22, -133), std::make_pair(-20, -8));
  EXPECT_EQ(OffsetOf(21, 11, -133), std::make_pair(-22, 6));
  EXPECT_EQ(OffsetOf(5, 0, -89).second, 3);
}

TEST_F(RendererTest, FullSpriteCoversTheKnownNumberOfPixels) {
  SpriteRecord full = BlankSprite();
  std::memset(full.Pixels, 1, sizeof full.Pixels);
  // At angle 0 the 900 cells share 30 columns and 21 rows, which makes 630 pixels.
  const std::pair<int16_t, int> cases[] = {{0, 630},   {-23, 641},  {-45, 646},  {-67, 641},
                                           {-89, 644}, {-111, 645}, {-133, 642}, {-155, 641}};
  for (auto [angle, pixels] : cases) {
    ClearScreen();
    DrawRotatedSprite(full, angle, kX, kY);
    EXPECT_EQ(CountLitPixels(), pixels) << angle;
  }
}

TEST_F(RendererTest, LaterCellWinsAndZeroCellsNeverHide) {
  SpriteRecord sprite = BlankSprite();
  SetCell(sprite, 3, 1, 4);  // rows 1 and 2 share screen row Y + 1
  SetCell(sprite, 3, 2, 5);
  DrawRotatedSprite(sprite, 0, kX, kY);
  EXPECT_EQ(ScreenPixel(kX + 3, kY + 1), 5);
  // A zero cell draws nothing, so without this the 5 from the first drawing would still be there.
  ClearScreen();
  SetCell(sprite, 3, 2, 0);
  DrawRotatedSprite(sprite, 0, kX, kY);
  EXPECT_EQ(ScreenPixel(kX + 3, kY + 1), 4);
}

TEST_F(RendererTest, EmptyAndSingleCellSpritesAndNegativeColours) {
  DrawRotatedSprite(BlankSprite(), -45, kX, kY);
  EXPECT_EQ(CountLitPixels(), 0);
  SpriteRecord one = BlankSprite();
  // The low four bits of -2 are 14.
  SetCell(one, 0, 0, -2);  // shown as colour 14
  for (int16_t angle : {0, -23, -155, 90, 360}) {
    ClearScreen();
    DrawRotatedSprite(one, angle, kX, kY);
    EXPECT_EQ(CountLitPixels(), 1);
    EXPECT_EQ(ScreenPixel(kX, kY), 14);
  }
}

TEST_F(RendererTest, OffScreenCellsAreSkippedAndTheSpriteIsUntouched) {
  SpriteRecord full = BlankSprite("keep");
  std::memset(full.Pixels, 3, sizeof full.Pixels);
  SpriteRecord before = full;
  // Cells reach up to 41 pixels left and 14 up at this angle, so from (5, 5) some fall at negative
  // coordinates.
  DrawRotatedSprite(full, -133, 5, 5);  // much of it lands off the top-left corner
  EXPECT_EQ(std::memcmp(&before, &full, sizeof full), 0);
  EXPECT_GT(CountLitPixels(), 0);
}
