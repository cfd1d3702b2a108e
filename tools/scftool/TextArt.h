#pragma once
// Text art: a readable form of a sprite's grid for sources kept in the
// repository. 30 lines of 30 characters, row by row from the top: '.' for
// no pixel, 0-9 and A-F for the colours 0 to 15. Black is a colour like any
// other (it covers what was drawn before it), so '0' is stored as 16, the
// first value whose low four bits draw black; a cell of 0 would be no pixel.
// A piece of a grid (the painter's clipboard) is written the same way, as
// many lines and characters as it has rows and columns.
#include <cstdint>
#include <string>
#include <vector>

#include "sprite/SpriteRecord.h"

namespace scftool {

// A rectangle of cell values, row by row from the top left.
struct CellBlock {
  int width = 0;
  int height = 0;
  std::vector<int8_t> values;

  int8_t At(int column, int row) const {
    return values[static_cast<size_t>(row) * static_cast<size_t>(width) + column];
  }
};

// Whether the bytes start as text art does, with a line of '.', 0-9 and A-F:
// a file that does not is no text art at all, rather than art with a fault.
bool LooksLikeTextArt(const std::string& bytes);

// Fills the record's pixels from the text; false with the line and column
// of the first fault in error ("ART:5:30: ...").
bool ParseTextArt(const std::string& text, const std::string& path, SpriteRecord& record,
                  std::string& error);

// The record's grid as text art: each drawn cell as its low four bits, as the
// viewer plots it, so that the art draws the same frames.
std::string FormatTextArt(const SpriteRecord& record);

// A piece of at most 30 x 30 cells from text art whose lines are all as long
// as the first; errors as ParseTextArt's.
bool ParseTextArtBlock(const std::string& text, const std::string& path, CellBlock& block,
                       std::string& error);

std::string FormatTextArtBlock(const CellBlock& block);

}  // namespace scftool
