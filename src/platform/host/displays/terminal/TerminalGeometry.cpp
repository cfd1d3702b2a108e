/*
 * Turns what the system and the terminal report into a cell grid, a picture size and the rows to
 * send again. MeasureTerminal comes first, and keeps cells and cell size at 1 or more.
 * PicturePixels multiplies them into an area, and SixelBand divides by the cell height.
 */
#include "platform/host/displays/terminal/TerminalGeometry.h"

#include <algorithm>
#include <cstdint>
#include <numeric>

#include "platform/host/displays/terminal/TerminalImage.h"

namespace host {
namespace {

// Width over cells as a cell's size, 0 where either is unknown; at most the
// bound.
int CellOf(int64_t pixels, int64_t cells, int bound) {
  if (pixels <= 0 || cells <= 0) return 0;
  // Fewer pixels than cells divide to 0, which the caller takes as unknown.
  return static_cast<int>(std::clamp<int64_t>(pixels / cells, 0, bound));
}

int Bounded(int64_t pixels, int limit) {
  int64_t bound = limit > 0 ? std::min(limit, kMaxPicturePixels) : kMaxPicturePixels;
  return static_cast<int>(std::clamp<int64_t>(pixels, 0, bound));
}

}  // namespace

TerminalGeometry MeasureTerminal(const TextArea& system, const TerminalAnswers& answers) {
  TerminalGeometry g;
  if (system.columns > 0 && system.rows > 0) {
    g.columns = system.columns;
    g.rows = system.rows;
  } else if (answers.columns > 0 && answers.rows > 0) {
    g.columns = answers.columns;
    g.rows = answers.rows;
  }
  g.columns = std::clamp(g.columns, 1, kMaxCells);
  g.rows = std::clamp(g.rows, 1, kMaxCells);
  int width = CellOf(answers.cellWidth, 1, kMaxCellWidth);
  int height = CellOf(answers.cellHeight, 1, kMaxCellHeight);
  // Width and height come from one source as a pair: if either is missing, both are dropped and
  // the next source is tried, down to the defaults of the struct.
  if (width == 0 || height == 0) {
    width = CellOf(system.width, system.columns, kMaxCellWidth);
    height = CellOf(system.height, system.rows, kMaxCellHeight);
  }
  if (width == 0 || height == 0) {
    width = CellOf(answers.areaWidth, answers.columns, kMaxCellWidth);
    height = CellOf(answers.areaHeight, answers.rows, kMaxCellHeight);
  }
  if (width > 0 && height > 0) {
    g.cellWidth = width;
    g.cellHeight = height;
  }
  return g;
}

void PicturePixels(const TerminalGeometry& geometry, bool leaveLastLine, int limitWidth,
                   int limitHeight, bool squareAspect, int& width, int& height) {
  // With a single text row and the last line left free, no rows remain and the size ends as 0 x 0.
  int64_t rows = geometry.rows - (leaveLastLine ? 1 : 0);
  int areaWidth = Bounded(int64_t{geometry.columns} * geometry.cellWidth, limitWidth);
  int areaHeight = Bounded(rows * geometry.cellHeight, limitHeight);
  PixelPictureSize(areaWidth, areaHeight, 0, 0, squareAspect, width, height);
  if (width < 1 || height < 1) width = height = 0;
}

RowBand SixelBand(int firstChanged, int lastChanged, int height, int cellHeight) {
  constexpr int kSixelRows = 6;
  // The shortest span that is whole in text lines and in sixel bands: 48 rows for 16-pixel cells,
  // so changed rows 20..30 give the band 16 to 64.
  int step = std::lcm(cellHeight, kSixelRows);
  int first = firstChanged - firstChanged % cellHeight;
  int64_t end = first + int64_t{lastChanged + 1 - first + step - 1} / step * step;
  if (end <= height) return {first, static_cast<int>(end)};
  // Past the foot, the top climbs one text line at a time until the rest divides by six: at height
  // 368, changes in 350..360 try 336 (32 rows left), then settle on 320 (48 rows).
  for (int top = first; top >= 0; top -= cellHeight) {
    if ((height - top) % kSixelRows == 0) return {top, height};
  }
  return {0, height};
}

}  // namespace host
