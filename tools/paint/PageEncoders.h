#pragma once
// The frames' GIF for the page, which has no giflib: the same bytes giflib
// writes for scftool frames (the same blocks, the same LZW codes). The
// sheet's PNG is the host's lean palette PNG (host/png/LeanPng.h).
#include <string>
#include <vector>

#include "platform/host/png/Png.h"

namespace paint {

// A GIF89a that loops for ever, the pictures (all of one size) its frames,
// each shown for delayCentiseconds, with the machine's sixteen colours.
std::string LoopingGif(const std::vector<host::IndexedImage>& frames, int delayCentiseconds);

}  // namespace paint
