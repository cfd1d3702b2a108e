#pragma once
// The painter's tools on a record's grid. Each works on the stored values
// and says whether any cell changed, so that a tool that changes nothing
// leaves no step to undo.
#include <cstdint>

#include "sprite/SpriteRecord.h"

namespace paint {

// The colour number a cell shows: what the viewer plots for it (its low four
// bits), 0 for no pixel (0, and -1, which the loader reads as 0).
int ShownColour(int8_t value);

bool SetCell(SpriteRecord& sprite, int a, int b, int8_t value);

// Every cell of the straight line from (a0, b0) to (a1, b1), both ends
// included, one cell a step along the longer axis, so that a stroke between
// two pointer samples has no gaps.
bool PaintLine(SpriteRecord& sprite, int a0, int b0, int a1, int b1, int8_t value);

// The cells joined to (a, b) side by side that show its colour.
bool FloodFill(SpriteRecord& sprite, int a, int b, int8_t value);

// The whole grid one cell over (da, db each -1, 0 or 1); what leaves one
// side comes in at the other, so moving back gives the grid back.
bool MoveBy(SpriteRecord& sprite, int da, int db);

bool ClearCells(SpriteRecord& sprite);

}  // namespace paint
