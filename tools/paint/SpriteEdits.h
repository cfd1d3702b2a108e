#pragma once
// The painter's tools on a record's grid. Each works on the stored values
// and says whether any cell changed, so that a tool that changes nothing
// leaves no step to undo.
#include <cstdint>

#include "sprite/SpriteRecord.h"

namespace paint {

// The colour number a cell shows: what the viewer plots for it (its low four
// bits, 0 black), or kNoPixel for no pixel (0, and -1, which the loader
// reads as 0).
constexpr int kNoPixel = -1;
int ShownColour(int8_t value);

bool SetCell(SpriteRecord& sprite, int a, int b, int8_t value);

// Every cell of the straight line from (a0, b0) to (a1, b1), both ends
// included, one cell a step along the longer axis, so that a stroke between
// two pointer samples has no gaps.
bool PaintLine(SpriteRecord& sprite, int a0, int b0, int a1, int b1, int8_t value);

// The shapes drawn from a stroke's start to where the pointer is: they
// differ only in the cells they set, so the page draws them all through
// one entry point. The numbers are the page's (web/site/paint-tools.js).
enum class Shape { Line = 0, Rectangle = 1, Square = 2 };
constexpr int kShapeCount = 3;

// The outline of the rectangle with corners (a0, b0) and (a1, b1); as a
// square, its sides as long as the longer of the two, towards (a1, b1).
// Cells off the grid are left out.
bool PaintRectangle(SpriteRecord& sprite, int a0, int b0, int a1, int b1, int8_t value);
bool PaintSquare(SpriteRecord& sprite, int a0, int b0, int a1, int b1, int8_t value);
bool PaintShape(SpriteRecord& sprite, Shape shape, int a0, int b0, int a1, int b1, int8_t value);

// The sprite as base (the grid as a stroke found it) with the shape drawn
// on it, and its images about the axes given (Symmetry.h): whether the
// sprite changed, so that a shape dragged back to where it was rebuilds
// nothing.
bool PaintShapeOver(SpriteRecord& sprite, const SpriteRecord& base, Shape shape, int a0, int b0,
                    int a1, int b1, int8_t value, int axes = 0);

// The cells joined to (a, b) side by side that show its colour.
bool FloodFill(SpriteRecord& sprite, int a, int b, int8_t value);

// The whole grid one cell over (da, db each -1, 0 or 1); what leaves one
// side comes in at the other, so moving back gives the grid back.
bool MoveBy(SpriteRecord& sprite, int da, int db);

bool ClearCells(SpriteRecord& sprite);

// The system's own mirrorings of the grid (TransformSprite's modes: 0
// flips upside down, 1 mirrors about the anti-diagonal); false for another
// mode or a grid the mirroring leaves as it was.
bool MirrorCells(SpriteRecord& sprite, int mode);

}  // namespace paint
