#pragma once
// The sheet's PNG and the frames' GIF for the page, which has neither
// libpng nor giflib: a palette PNG of the same pixels and palette as
// scftool's (its image data stored, not compressed: the same picture in a
// larger file), and a GIF of the same bytes giflib writes for scftool
// frames (the same blocks, the same LZW codes).
#include <string>
#include <vector>

#include "platform/host/png/Png.h"

namespace paint {

// An 8-bit palette PNG with the machine's sixteen colours.
std::string PalettePng(const host::IndexedImage& image);

// A GIF89a that loops for ever, the pictures (all of one size) its frames,
// each shown for delayCentiseconds, with the machine's sixteen colours.
std::string LoopingGif(const std::vector<host::IndexedImage>& frames, int delayCentiseconds);

}  // namespace paint
