// The painter's edits on a record's grid, as tables of cases: the cells
// each sets, and whether it says it changed any.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "SpriteEdits.h"
#include "sprite/TransformSprite.h"

namespace {

using Cells = std::map<std::pair<int, int>, int>;  // (a, b) to the value, 0 left out

SpriteRecord SpriteOf(const Cells& cells) {
  SpriteRecord sprite{};
  for (const auto& [cell, value] : cells) {
    sprite.Pixels[CellIndex(cell.first, cell.second)] = static_cast<int8_t>(value);
  }
  return sprite;
}

Cells CellsOf(const SpriteRecord& sprite) {
  Cells cells;
  for (int a = 0; a < SpriteSide; ++a) {
    for (int b = 0; b < SpriteSide; ++b) {
      if (int value = sprite.Pixels[CellIndex(a, b)]; value != 0) cells[{a, b}] = value;
    }
  }
  return cells;
}

// The outline of the rectangle from (a0, b0) to (a1, b1), a0 <= a1, b0 <= b1.
Cells Outline(int a0, int b0, int a1, int b1, int value) {
  Cells cells;
  for (int a = a0; a <= a1; ++a) cells[{a, b0}] = cells[{a, b1}] = value;
  for (int b = b0; b <= b1; ++b) cells[{a0, b}] = cells[{a1, b}] = value;
  return cells;
}

Cells Joined(Cells cells, const Cells& more) {
  for (const auto& [cell, value] : more) {
    if (value == 0)
      cells.erase(cell);
    else
      cells[cell] = value;
  }
  return cells;
}

// Every cell from (a0, b0) to (a1, b1).
Cells Block(int a0, int b0, int a1, int b1, int value) {
  Cells cells;
  for (int a = a0; a <= a1; ++a)
    for (int b = b0; b <= b1; ++b) cells[{a, b}] = value;
  return cells;
}

struct EditCase {
  const char* name;
  Cells before;
  std::function<bool(SpriteRecord&)> edit;
  Cells after;
  bool changed;
};

void PrintTo(const EditCase& c, std::ostream* out) { *out << c.name; }

class SpriteEdits : public testing::TestWithParam<EditCase> {};

TEST_P(SpriteEdits, SetTheCellsAndSayWhetherAnyChanged) {
  const EditCase& c = GetParam();
  SpriteRecord sprite = SpriteOf(c.before);
  EXPECT_EQ(c.edit(sprite), c.changed);
  EXPECT_EQ(CellsOf(sprite), c.after);
}

using paint::Shape;
const Cells kRing = Outline(5, 5, 9, 9, 3);

INSTANTIATE_TEST_SUITE_P(
    Edits, SpriteEdits,
    testing::Values(
        EditCase{"PencilDot",
                 {},
                 [](SpriteRecord& s) { return paint::PaintLine(s, 4, 7, 4, 7, 2); },
                 {{{4, 7}, 2}},
                 true},
        // One cell a step along the longer axis, halves away from the start.
        EditCase{"PencilLine",
                 {},
                 [](SpriteRecord& s) { return paint::PaintLine(s, 0, 0, 5, 2, 9); },
                 {{{0, 0}, 9}, {{1, 0}, 9}, {{2, 1}, 9}, {{3, 1}, 9}, {{4, 2}, 9}, {{5, 2}, 9}},
                 true},
        EditCase{"PencilLineBackwards",
                 {},
                 [](SpriteRecord& s) { return paint::PaintLine(s, 5, 2, 0, 0, 9); },
                 {{{0, 0}, 9}, {{1, 0}, 9}, {{2, 1}, 9}, {{3, 1}, 9}, {{4, 2}, 9}, {{5, 2}, 9}},
                 true},
        EditCase{"PencilOffTheGridIsLeftOut",
                 {},
                 [](SpriteRecord& s) { return paint::PaintLine(s, 28, 0, 32, 0, 1); },
                 {{{28, 0}, 1}, {{29, 0}, 1}},
                 true},
        EditCase{"PencilWhollyOffTheGrid",
                 {},
                 [](SpriteRecord& s) { return paint::PaintLine(s, -3, 40, -1, 31, 1); },
                 {},
                 false},
        EditCase{"PencilOverItsOwnValue",
                 {{{3, 3}, 7}},
                 [](SpriteRecord& s) { return paint::PaintLine(s, 3, 3, 3, 3, 7); },
                 {{{3, 3}, 7}},
                 false},
        EditCase{"EraserIsValueZero",
                 {{{3, 3}, 7}, {{3, 4}, 7}},
                 [](SpriteRecord& s) { return paint::PaintLine(s, 3, 3, 3, 3, 0); },
                 {{{3, 4}, 7}},
                 true},
        EditCase{
            "RectangleOutline",
            {},
            [](SpriteRecord& s) { return paint::PaintShape(s, Shape::Rectangle, 2, 3, 6, 5, 4); },
            Outline(2, 3, 6, 5, 4),
            true},
        EditCase{
            "RectangleFromAnyCorner",
            {},
            [](SpriteRecord& s) { return paint::PaintShape(s, Shape::Rectangle, 6, 5, 2, 3, 4); },
            Outline(2, 3, 6, 5, 4),
            true},
        EditCase{
            "RectangleOfOneRow",
            {},
            [](SpriteRecord& s) { return paint::PaintShape(s, Shape::Rectangle, 1, 8, 4, 8, 4); },
            Outline(1, 8, 4, 8, 4),
            true},
        EditCase{"RectangleOverTheEdge",
                 {},
                 [](SpriteRecord& s) {
                   return paint::PaintShape(s, Shape::Rectangle, 27, 26, 31, 33, 5);
                 },
                 Joined(Block(27, 26, 29, 26, 5), Block(27, 26, 27, 29, 5)),
                 true},
        EditCase{
            "SquareOfTheLongerSide",
            {},
            [](SpriteRecord& s) { return paint::PaintShape(s, Shape::Square, 10, 10, 13, 11, 6); },
            Outline(10, 10, 13, 13, 6),
            true},
        EditCase{
            "SquareUpAndLeft",
            {},
            [](SpriteRecord& s) { return paint::PaintShape(s, Shape::Square, 10, 10, 8, 5, 6); },
            Outline(5, 5, 10, 10, 6),
            true},
        EditCase{"LineShape",
                 {},
                 [](SpriteRecord& s) { return paint::PaintShape(s, Shape::Line, 0, 0, 5, 2, 9); },
                 {{{0, 0}, 9}, {{1, 0}, 9}, {{2, 1}, 9}, {{3, 1}, 9}, {{4, 2}, 9}, {{5, 2}, 9}},
                 true},
        // A shape dragged on: the one before goes, the grid under it comes back.
        EditCase{"ShapeOverTheStrokesBase", Outline(0, 0, 8, 8, 2),
                 [](SpriteRecord& s) {
                   SpriteRecord base = SpriteOf({{{20, 20}, 1}});
                   return paint::PaintShapeOver(s, base, Shape::Rectangle, 20, 20, 21, 21, 3);
                 },
                 Outline(20, 20, 21, 21, 3), true},
        EditCase{"ShapeOverWhatItAlreadyIs", Outline(1, 1, 4, 4, 3),
                 [](SpriteRecord& s) {
                   return paint::PaintShapeOver(s, SpriteRecord{}, Shape::Rectangle, 4, 4, 1, 1, 3);
                 },
                 Outline(1, 1, 4, 4, 3), false},
        EditCase{"FillTheBlankGrid",
                 {},
                 [](SpriteRecord& s) { return paint::FloodFill(s, 0, 0, 8); },
                 Block(0, 0, SpriteSide - 1, SpriteSide - 1, 8),
                 true},
        EditCase{"FillStopsAtARing", kRing,
                 [](SpriteRecord& s) { return paint::FloodFill(s, 7, 7, 12); },
                 Joined(kRing, Block(6, 6, 8, 8, 12)), true},
        EditCase{"FillGoesNotCornerToCorner",
                 {{{1, 0}, 2}, {{0, 1}, 2}},
                 [](SpriteRecord& s) { return paint::FloodFill(s, 0, 0, 5); },
                 {{{0, 0}, 5}, {{1, 0}, 2}, {{0, 1}, 2}},
                 true},
        // The colour shown, not the value: 17 shows as 1, -1 as no pixel.
        EditCase{"FillByTheColourShown",
                 {{{0, 0}, 1}, {{0, 1}, 17}, {{0, 2}, -1}},
                 [](SpriteRecord& s) { return paint::FloodFill(s, 0, 0, 4); },
                 {{{0, 0}, 4}, {{0, 1}, 4}, {{0, 2}, -1}},
                 true},
        // Black (16, -16) is a colour of its own, not the no pixel around it.
        EditCase{"FillTellsBlackFromNoPixel",
                 {{{0, 0}, 16}, {{0, 1}, -16}},
                 [](SpriteRecord& s) { return paint::FloodFill(s, 0, 1, 4); },
                 {{{0, 0}, 4}, {{0, 1}, 4}},
                 true},
        EditCase{"FillWithItsOwnColour", kRing,
                 [](SpriteRecord& s) { return paint::FloodFill(s, 5, 5, 3); }, kRing, false},
        EditCase{"FillOffTheGrid",
                 {},
                 [](SpriteRecord& s) { return paint::FloodFill(s, 30, 0, 3); },
                 {},
                 false},
        EditCase{"MoveRightRoundTheEdge",
                 {{{29, 4}, 1}, {{3, 4}, 2}},
                 [](SpriteRecord& s) { return paint::MoveBy(s, 1, 0); },
                 {{{0, 4}, 1}, {{4, 4}, 2}},
                 true},
        EditCase{"MoveUpRoundTheEdge",
                 {{{3, 0}, 1}},
                 [](SpriteRecord& s) { return paint::MoveBy(s, 0, -1); },
                 {{{3, 29}, 1}},
                 true},
        EditCase{"MoveTheBlankGrid",
                 {},
                 [](SpriteRecord& s) { return paint::MoveBy(s, 0, 1); },
                 {},
                 false},
        EditCase{"MoveAndBack", kRing,
                 [](SpriteRecord& s) { return paint::MoveBy(s, -1, 0) && paint::MoveBy(s, 1, 0); },
                 kRing, true},
        EditCase{"FlipUpsideDown",
                 {{{2, 3}, 1}},
                 [](SpriteRecord& s) { return paint::MirrorCells(s, FlipVertical); },
                 {{{2, 26}, 1}},
                 true},
        EditCase{"MirrorAboutTheAntiDiagonal",
                 {{{2, 3}, 1}},
                 [](SpriteRecord& s) { return paint::MirrorCells(s, MirrorAntiDiagonal); },
                 {{{26, 27}, 1}},
                 true},
        EditCase{"MirrorOnItsOwnAxis",
                 {{{29, 0}, 1}, {{0, 29}, 2}},
                 [](SpriteRecord& s) { return paint::MirrorCells(s, MirrorAntiDiagonal); },
                 {{{29, 0}, 1}, {{0, 29}, 2}},
                 false},
        EditCase{"MirrorOfNoSuchMode",
                 {{{2, 3}, 1}},
                 [](SpriteRecord& s) { return paint::MirrorCells(s, 2); },
                 {{{2, 3}, 1}},
                 false},
        EditCase{"Clear", kRing, [](SpriteRecord& s) { return paint::ClearCells(s); }, {}, true},
        EditCase{"ClearTheBlankGrid",
                 {},
                 [](SpriteRecord& s) { return paint::ClearCells(s); },
                 {},
                 false}),
    [](const testing::TestParamInfo<EditCase>& info) { return info.param.name; });

TEST(ShownColour, IsTheLowFourBitsBlackIncludedAndNoPixelForZeroAndMinusOne) {
  const std::pair<int, int> cases[] = {{0, paint::kNoPixel},
                                       {-1, paint::kNoPixel},
                                       {1, 1},
                                       {15, 15},
                                       {16, 0},
                                       {17, 1},
                                       {-2, 14},
                                       {127, 15},
                                       {-128, 0},
                                       {-16, 0}};
  for (auto [value, shown] : cases) {
    EXPECT_EQ(paint::ShownColour(static_cast<int8_t>(value)), shown) << value;
  }
}

}  // namespace
