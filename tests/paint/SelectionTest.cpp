// The selection's cell rules: areas, cut, copy and paste, moves and flips.
#include <gtest/gtest.h>

#include <cstring>

#include "Selection.h"
#include "sprite/TransformSprite.h"
#include "support/TestSupport.h"

using namespace testing_support;
using paint::Area;
using paint::Flip;

namespace {

// Every value a byte can hold, -1 among them, so that a value put anywhere
// but where it belongs shows.
SpriteRecord NumberedSprite() {
  SpriteRecord s = BlankSprite("n");
  for (int i = 0; i < SpriteCells; ++i) s.Pixels[i] = static_cast<int8_t>(i * 7 % 251 - 125);
  return s;
}

bool SameCells(const SpriteRecord& x, const SpriteRecord& y) {
  return std::memcmp(x.Pixels, y.Pixels, SpriteCells) == 0;
}

int8_t At(const SpriteRecord& s, int a, int b) { return s.Pixels[CellIndex(a, b)]; }

}  // namespace

TEST(Selection, AreaBetweenTakesCornersInAnyOrderCutToTheGrid) {
  struct Case {
    int a0, b0, a1, b1;
    Area area;
  };
  const Case cases[] = {
      {2, 3, 5, 7, {2, 3, 4, 5}},     {5, 7, 2, 3, {2, 3, 4, 5}},
      {5, 3, 2, 7, {2, 3, 4, 5}},     {4, 4, 4, 4, {4, 4, 1, 1}},
      {-3, 28, 2, 40, {0, 28, 3, 2}}, {30, 0, 35, 5, {}},  // wholly off the grid: nothing selected
  };
  for (const Case& c : cases) {
    EXPECT_EQ(paint::AreaBetween(c.a0, c.b0, c.a1, c.b1), c.area)
        << c.a0 << "," << c.b0 << " " << c.a1 << "," << c.b1;
  }
}

TEST(Selection, CopiedPiecePastedElsewhereLeavesHolesAndStopsAtTheEdge) {
  SpriteRecord s = BlankSprite();
  s.Pixels[CellIndex(1, 1)] = 4;
  s.Pixels[CellIndex(2, 1)] = -1;  // no pixel, as 0
  s.Pixels[CellIndex(1, 2)] = 9;
  paint::Piece piece = paint::CopyArea(s, {1, 1, 2, 2});
  ASSERT_EQ(piece.width, 2);
  ASSERT_EQ(piece.height, 2);
  EXPECT_EQ(piece.values, (std::vector<int8_t>{4, -1, 9, 0}));

  SpriteRecord under = BlankSprite();
  under.Pixels[CellIndex(29, 29)] = 7;  // under the piece's empty corner
  under.Pixels[CellIndex(29, 28)] = 7;  // under its -1
  bool changed = false;
  Area placed = paint::PlacePiece(under, piece, 28, 28, changed);
  EXPECT_TRUE(changed);
  EXPECT_EQ(placed, (Area{28, 28, 2, 2}));
  EXPECT_EQ(At(under, 28, 28), 4);
  EXPECT_EQ(At(under, 28, 29), 9);
  EXPECT_EQ(At(under, 29, 28), 7);
  EXPECT_EQ(At(under, 29, 29), 7);

  // Half past the right edge: the half on the grid, and no more.
  SpriteRecord edge = BlankSprite();
  changed = false;
  EXPECT_EQ(paint::PlacePiece(edge, piece, 29, 0, changed), (Area{29, 0, 1, 2}));
  EXPECT_EQ(At(edge, 29, 0), 4);
  EXPECT_EQ(At(edge, 29, 1), 9);
  int drawn = 0;
  for (int8_t v : edge.Pixels) drawn += v != 0;
  EXPECT_EQ(drawn, 2);

  // Pasting what is already there changes nothing, so makes no step.
  changed = false;
  paint::PlacePiece(edge, piece, 29, 0, changed);
  EXPECT_FALSE(changed);
}

TEST(Selection, CutClearsOnlyTheArea) {
  SpriteRecord s = NumberedSprite();
  SpriteRecord before = s;
  EXPECT_TRUE(paint::ClearArea(s, {3, 4, 5, 2}));
  for (int a = 0; a < SpriteSide; ++a) {
    for (int b = 0; b < SpriteSide; ++b) {
      bool inside = a >= 3 && a < 8 && b >= 4 && b < 6;
      EXPECT_EQ(At(s, a, b), inside ? 0 : At(before, a, b)) << a << "," << b;
    }
  }
  EXPECT_FALSE(paint::ClearArea(s, {3, 4, 5, 2}));
}

TEST(Selection, MovedAreaCarriesItsCellsAndLeavesWhatItPassesOver) {
  struct Case {
    Area area;
    int da, db;
    Area to;
  };
  const Case cases[] = {
      {{2, 2, 3, 2}, 4, 1, {6, 3, 3, 2}},
      {{2, 2, 3, 2}, -1, -2, {1, 0, 3, 2}},
      {{26, 10, 3, 3}, 2, 0, {28, 10, 2, 3}},  // one column falls off the edge
      {{0, 0, 30, 30}, 0, 5, {0, 5, 30, 25}},
  };
  for (const Case& c : cases) {
    SpriteRecord s = BlankSprite();
    // A mark in every cell of the area, and one cell outside it under the
    // place the area goes to, where the area holds a hole.
    for (int a = c.area.a; a < c.area.a + c.area.width; ++a) {
      for (int b = c.area.b; b < c.area.b + c.area.height; ++b) {
        s.Pixels[CellIndex(a, b)] = static_cast<int8_t>(1 + (a * 3 + b) % 15);
      }
    }
    SpriteRecord before = s;
    bool changed = false;
    Area to = paint::MoveArea(s, c.area, c.da, c.db, changed);
    EXPECT_TRUE(changed);
    EXPECT_EQ(to, c.to);
    for (int a = 0; a < SpriteSide; ++a) {
      for (int b = 0; b < SpriteSide; ++b) {
        int8_t expected = c.to.Contains(a, b) ? At(before, a - c.da, b - c.db) : 0;
        EXPECT_EQ(At(s, a, b), expected) << a << "," << b;
      }
    }
  }

  SpriteRecord s = BlankSprite();
  s.Pixels[CellIndex(5, 5)] = 3;   // moved
  s.Pixels[CellIndex(7, 5)] = 12;  // outside, under the moved hole at (6, 5) + 1
  bool changed = false;
  paint::MoveArea(s, {5, 5, 2, 1}, 1, 0, changed);
  EXPECT_EQ(At(s, 5, 5), 0);
  EXPECT_EQ(At(s, 6, 5), 3);
  EXPECT_EQ(At(s, 7, 5), 12);

  // Not moved at all: nothing changes, not even a -1.
  s.Pixels[CellIndex(5, 5)] = -1;
  SpriteRecord still = s;
  changed = false;
  paint::MoveArea(s, {5, 5, 2, 2}, 0, 0, changed);
  EXPECT_FALSE(changed);
  EXPECT_TRUE(SameCells(s, still));
}

TEST(Selection, FlipsOfTheWholeGridAreTheViewersOwn) {
  struct Case {
    Flip flip;
    TransformMode viewers;
  };
  for (const Case& c :
       {Case{Flip::UpsideDown, FlipVertical}, Case{Flip::AntiDiagonal, MirrorAntiDiagonal}}) {
    SpriteRecord ours = NumberedSprite(), viewers = ours;
    bool changed = false;
    EXPECT_EQ(paint::FlipArea(ours, paint::kWholeGrid, c.flip, changed), paint::kWholeGrid);
    EXPECT_TRUE(changed);
    TransformSprite(viewers, c.viewers);
    EXPECT_TRUE(SameCells(ours, viewers)) << static_cast<int>(c.flip);
  }
  SpriteRecord s = NumberedSprite(), before = s;
  bool changed = false;
  paint::FlipArea(s, paint::kWholeGrid, Flip::LeftRight, changed);
  for (int a = 0; a < SpriteSide; ++a) {
    for (int b = 0; b < SpriteSide; ++b) ASSERT_EQ(At(s, a, b), At(before, 29 - a, b));
  }
}

TEST(Selection, EachFlipOfAnAreaTwiceGivesItBackAndLeavesTheRest) {
  const Area areas[] = {{3, 4, 5, 2}, {0, 0, 1, 30}, {20, 20, 10, 10}, {7, 1, 6, 6}};
  for (const Area& area : areas) {
    for (int f = 0; f < paint::kFlipCount; ++f) {
      auto flip = static_cast<Flip>(f);
      if (flip == Flip::AntiDiagonal && area.width != area.height) continue;
      SpriteRecord s = NumberedSprite(), before = s;
      bool changed = false;
      EXPECT_EQ(paint::FlipArea(s, area, flip, changed), area);
      for (int a = 0; a < SpriteSide; ++a) {
        for (int b = 0; b < SpriteSide; ++b) {
          if (!area.Contains(a, b)) {
            ASSERT_EQ(At(s, a, b), At(before, a, b));
          }
        }
      }
      paint::FlipArea(s, area, flip, changed);
      EXPECT_TRUE(SameCells(s, before)) << area.a << "," << area.b << " flip " << f;
    }
  }
}

TEST(Selection, FlipOfALongAreaAboutItsAntiDiagonalStandsItUpOnTheGrid) {
  // Four columns by two rows in the bottom right corner: two columns by
  // four rows, moved up to stay on the grid.
  SpriteRecord s = BlankSprite();
  for (int a = 26; a < 30; ++a) {
    s.Pixels[CellIndex(a, 28)] = static_cast<int8_t>(a - 25);  // 1 2 3 4
    s.Pixels[CellIndex(a, 29)] = static_cast<int8_t>(a - 20);  // 6 7 8 9
  }
  s.Pixels[CellIndex(28, 28)] = 0;   // a hole, which lands on (27, 27)
  s.Pixels[CellIndex(27, 27)] = 15;  // and leaves what is there
  bool changed = false;
  EXPECT_EQ(paint::FlipArea(s, {26, 28, 4, 2}, Flip::AntiDiagonal, changed), (Area{26, 26, 2, 4}));
  EXPECT_TRUE(changed);
  // Piece cell (column, row) to (height - 1 - row, width - 1 - column).
  const int8_t expected[4][2] = {{9, 4}, {8, 15}, {7, 2}, {6, 1}};
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 2; ++column) {
      EXPECT_EQ(At(s, 26 + column, 26 + row), expected[row][column]) << column << "," << row;
    }
  }
  for (int a = 28; a < 30; ++a) {
    for (int b = 28; b < 30; ++b) EXPECT_EQ(At(s, a, b), 0) << "uncovered " << a << "," << b;
  }
}
