#pragma once
// Internal to the terminal display (and its tests).
// The text area in cells and pixels as the drawers use it, from what the
// system and the terminal say, each within bounds that no answer can push
// past; where a pixel picture goes on it, and which rows of it a step sends
// so that every terminal draws them alike.
#include "platform/host/displays/terminal/TerminalQuestions.h"
#include "platform/host/displays/terminal/TerminalSession.h"

namespace host {

// Bounds on what a terminal says: a cell of at most 64 x 128 pixels, at
// most 65,535 cells a side (what the system's own size holds), a picture of
// at most 4096 x 4096 pixels.
constexpr int kMaxCellWidth = 64, kMaxCellHeight = 128;
constexpr int kMaxCells = 65535;
constexpr int kMaxPicturePixels = 4096;

struct TerminalGeometry {
  int columns = 80, rows = 24;
  int cellWidth = 8, cellHeight = 16;  // a common cell, for a terminal that tells none
};

// Cells from the system, else the answers; the cell from the terminal's own
// answer, else the system's pixels or the answered ones divided by the
// cells, where they tell. A size of 0 is unknown; one past the bounds is
// taken at the bound.
TerminalGeometry MeasureTerminal(const TextArea& system, const TerminalAnswers& answers);

// The pixel picture's size: the largest with the picture's shape in the text
// area of whole cells (without the last line where leaveLastLine: an image
// reaching it scrolls the screen), in an image of at most limitWidth x
// limitHeight (0: no limit) and kMaxPicturePixels a side. 0 x 0 where there
// is no room.
void PicturePixels(const TerminalGeometry& geometry, bool leaveLastLine, int limitWidth,
                   int limitHeight, bool squareAspect, int& width, int& height);

// The rows [first, end) of a sixel picture `height` rows tall to send for
// changed rows firstChanged..lastChanged, on cells cellHeight pixels tall: it
// starts at the top of a text line and ends at one or at the picture's foot,
// and is a whole number of six-row sixel bands, widened until it is (down,
// else up at the picture's foot; the whole picture when nothing else is).
// Terminals blank the rest of a text line an image ends inside, or paint
// the rest of a band of six rows black.
struct RowBand {
  int first, end;
};
RowBand SixelBand(int firstChanged, int lastChanged, int height, int cellHeight);

}  // namespace host
