/*
 * Checks the two sprite transforms, which work in place on a 30 by 30 grid kept as one flat array
 * of signed bytes. MovedTo follows a single marked cell, while NumberedSprite fills the grid with
 * varied values to show that none is lost. The tests compare results with fixed positions, with
 * the original after a second pass, and with turns of a symmetric sprite.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "sprite/TransformSprite.h"
#include "support/TestSupport.h"

using namespace testing_support;

namespace {

// Where the value at one element ends up.
int MovedTo(int element, TransformMode mode) {
  // Needs a blank sprite whose cells are all zero, since any other value counts as the marked one.
  // Gives -1 if the mark is lost.
  SpriteRecord sprite = BlankSprite();
  sprite.Pixels[element] = 7;
  TransformSprite(sprite, mode);
  int found = -1;
  for (int i = 0; i < SpriteCells; ++i) {
    if (sprite.Pixels[i] != 0) {
      EXPECT_EQ(found, -1) << "more than one cell set";
      EXPECT_EQ(sprite.Pixels[i], 7);
      found = i;
    }
  }
  return found;
}

SpriteRecord NumberedSprite() {
  SpriteRecord s = BlankSprite("n");
  // The values run from -125 to 125, so they fit a signed byte, and repeat only after 251 cells.
  for (int i = 0; i < SpriteCells; ++i) s.Pixels[i] = static_cast<int8_t>(i * 7 % 251 - 125);
  return s;
}

}  // namespace

TEST(TransformSprite, MovesCornerElementsWhereTheGridSays) {
  struct Case {
    int from;
    TransformMode mode;
    int to;
  };
  // With an element split as 30 * r + c, the flip turns c into 29 - c, and the mirror moves (r, c)
  // to (29 - c, 29 - r). Element 1 is (0, 1), so it goes to (0, 28) = 28 or to (28, 29) = 869.
  // Cells with r + c = 29, such as 870, lie on the mirror's axis and stay.
  const Case cases[] = {{0, FlipVertical, 29},
                        {0, MirrorAntiDiagonal, 899},
                        {1, FlipVertical, 28},
                        {1, MirrorAntiDiagonal, 869},
                        {870, FlipVertical, 899},
                        {870, MirrorAntiDiagonal, 870},
                        {CellIndex(3, 26), MirrorAntiDiagonal, CellIndex(3, 26)}};
  for (const Case& c : cases) EXPECT_EQ(MovedTo(c.from, c.mode), c.to) << c.from;
}

TEST(TransformSprite, EachModeUndoesItselfAndKeepsEveryValue) {
  for (TransformMode mode : {FlipVertical, MirrorAntiDiagonal}) {
    SpriteRecord original = NumberedSprite();
    SpriteRecord s = original;
    TransformSprite(s, mode);
    EXPECT_NE(std::memcmp(s.Pixels, original.Pixels, SpriteCells), 0);
    int countOriginal[256] = {}, countMoved[256] = {};
    for (int i = 0; i < SpriteCells; ++i) {
      // The cast keeps the index in range: -125 counts in place 131.
      ++countOriginal[static_cast<uint8_t>(original.Pixels[i])];
      ++countMoved[static_cast<uint8_t>(s.Pixels[i])];
    }
    EXPECT_EQ(std::memcmp(countOriginal, countMoved, sizeof countMoved), 0);
    TransformSprite(s, mode);
    // Compares the whole record, so the fields besides the pixels must come through unchanged too.
    EXPECT_EQ(std::memcmp(&s, &original, sizeof s), 0);
  }
}

TEST(TransformSprite, SymmetricSpriteTurnsByQuarterAndHalf) {
  SpriteRecord s = BlankSprite();
  for (int a = 0; a < 30; ++a) {
    for (int b = 0; b < 30; ++b) {
      // The value depends on a only through min(a, 29 - a), so rows 0 and 29 are alike. That is
      // why a flip looks like a half turn here and the mirror like a quarter turn, which does not
      // hold for other sprites.
      int8_t v = static_cast<int8_t>((std::min(a, 29 - a) * 31 + b) % 15 + 1);
      SetCell(s, a, b, v);
    }
  }
  SpriteRecord flipped = s, mirrored = s;
  TransformSprite(flipped, FlipVertical);
  TransformSprite(mirrored, MirrorAntiDiagonal);
  for (int a = 0; a < 30; ++a) {
    for (int b = 0; b < 30; ++b) {
      int8_t v = s.Pixels[CellIndex(a, b)];
      EXPECT_EQ(flipped.Pixels[CellIndex(29 - a, 29 - b)], v);  // half turn
      EXPECT_EQ(mirrored.Pixels[CellIndex(29 - b, a)], v);      // quarter turn clockwise
    }
  }
}

TEST(TransformSprite, NegativeValuesMoveUnchangedAndOtherModesDoNothing) {
  EXPECT_EQ(MovedTo(CellIndex(2, 5), FlipVertical), CellIndex(2, 24));
  SpriteRecord s = BlankSprite();
  SetCell(s, 2, 5, -2);
  TransformSprite(s, MirrorAntiDiagonal);
  // From (2, 5) the mirror leads to (29 - 5, 29 - 2).
  EXPECT_EQ(s.Pixels[CellIndex(24, 27)], -2);
  SpriteRecord before = NumberedSprite(), after = before;
  TransformSprite(after, 2);
  EXPECT_EQ(std::memcmp(&before, &after, sizeof after), 0);
}
