#pragma once
// A look at a PNG file's compressed image data before it is decoded, so that
// a small file cannot keep the decoder inflating for minutes: a picture of
// 1 x 1 pixels followed by gigabytes of compressed zeros.
#include <string>

namespace host {

// False, with the reason, when the image data inflates to more bytes than
// the rows the header declares; true for every other file, damaged ones
// included (the decoder reports those). The work is bounded by the size the
// header declares.
bool PngImageDataFits(const std::string& fileBytes, std::string& reason);

}  // namespace host
