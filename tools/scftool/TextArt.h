#pragma once
// Text art: a readable form of a sprite's grid for sources kept in the
// repository. 30 lines of 30 characters, row by row from the top: '.' for
// no pixel, 0-9 and A-F for the colours 0 to 15 (0 is no pixel as well).
#include <string>

#include "sprite/SpriteRecord.h"

namespace scftool {

// Fills the record's pixels from the text; false with the line and column
// of the first fault in error ("ART:5:30: ...").
bool ParseTextArt(const std::string& text, const std::string& path, SpriteRecord& record,
                  std::string& error);

// The record's grid as text art. Values outside 1 to 15 cannot be written:
// they are written as their low four bits and counted in lossyCells.
std::string FormatTextArt(const SpriteRecord& record, int& lossyCells);

}  // namespace scftool
