#pragma once
// Text art: a readable form of a sprite's grid for sources kept in the
// repository. 30 lines of 30 characters, row by row from the top: '.' for
// no pixel, 0-9 and A-F for the colours 0 to 15. Black is a colour like any
// other (it covers what was drawn before it), so '0' is stored as 16, the
// first value whose low four bits draw black; a cell of 0 would be no pixel.
#include <string>

#include "sprite/SpriteRecord.h"

namespace scftool {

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

}  // namespace scftool
