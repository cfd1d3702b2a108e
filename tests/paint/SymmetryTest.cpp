// Symmetric drawing over the painter's edits.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "SpriteEdits.h"
#include "Symmetry.h"
#include "support/TestSupport.h"

using namespace testing_support;

namespace {

int8_t At(const SpriteRecord& s, int a, int b) { return s.Pixels[CellIndex(a, b)]; }

}  // namespace

TEST(Symmetry, EachModeDrawsTheImagesAboutItsAxes) {
  struct Case {
    int axes;
    std::set<std::pair<int, int>> starts;  // where each image of (3, 5) begins
  };
  const Case cases[] = {
      {0, {{3, 5}}},
      {paint::kAboutVertical, {{3, 5}, {26, 5}}},
      {paint::kAboutHorizontal, {{3, 5}, {3, 24}}},
      {paint::kAboutVertical | paint::kAboutHorizontal, {{3, 5}, {26, 5}, {3, 24}, {26, 24}}},
  };
  for (const Case& c : cases) {
    std::set<std::pair<int, int>> starts;
    paint::EditSymmetric(c.axes, 3, 5, 9, 7, [&](int a0, int b0, int, int) {
      starts.insert({a0, b0});
      return false;
    });
    EXPECT_EQ(starts, c.starts) << c.axes;
  }
}

TEST(Symmetry, ALineDrawnSymmetricIsItsOwnMirrorImage) {
  const int modes[] = {paint::kAboutVertical, paint::kAboutHorizontal,
                       paint::kAboutVertical | paint::kAboutHorizontal};
  for (int axes : modes) {
    SpriteRecord s = BlankSprite();
    bool changed = paint::EditSymmetric(axes, 2, 3, 11, 20, [&](int a0, int b0, int a1, int b1) {
      return paint::PaintLine(s, a0, b0, a1, b1, 6);
    });
    EXPECT_TRUE(changed);
    SpriteRecord alone = BlankSprite();
    paint::PaintLine(alone, 2, 3, 11, 20, 6);
    for (int a = 0; a < SpriteSide; ++a) {
      for (int b = 0; b < SpriteSide; ++b) {
        if (axes & paint::kAboutVertical) {
          ASSERT_EQ(At(s, a, b), At(s, 29 - a, b)) << axes;
        }
        if (axes & paint::kAboutHorizontal) {
          ASSERT_EQ(At(s, a, b), At(s, a, 29 - b)) << axes;
        }
        // The line as drawn alone is all there, in its quarter and beyond.
        if (At(alone, a, b) != 0) {
          ASSERT_EQ(At(s, a, b), 6);
        }
      }
    }
  }
}

TEST(Symmetry, AFillIsMadeAgainAtTheMirroredCell) {
  // A wall down column 10 only: the fill at (2, 2) stays left of it, the
  // mirrored fill at (27, 2) covers everything right of column 10.
  SpriteRecord s = BlankSprite();
  for (int b = 0; b < SpriteSide; ++b) s.Pixels[CellIndex(10, b)] = 1;
  paint::EditSymmetric(paint::kAboutVertical, 2, 2, 2, 2,
                       [&](int a, int b, int, int) { return paint::FloodFill(s, a, b, 5); });
  for (int b = 0; b < SpriteSide; ++b) {
    for (int a = 0; a < SpriteSide; ++a) ASSERT_EQ(At(s, a, b), a == 10 ? 1 : 5) << a << "," << b;
  }
}
