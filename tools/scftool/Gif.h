#pragma once
// Looping GIF animations of palette pictures.
#include <string>
#include <vector>

#include "platform/host/png/Png.h"

namespace scftool {

// The pictures, all of one size, as frames of a GIF that loops for ever,
// each shown for delayCentiseconds, with the 16-colour palette. False with
// the reason in error.
bool EncodeGif(const std::vector<host::IndexedImage>& frames, int delayCentiseconds,
               std::string& bytes, std::string& error);

}  // namespace scftool
