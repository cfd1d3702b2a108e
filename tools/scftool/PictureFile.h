#pragma once
// Picture files as scftool import reads them: PNG, GIF (its first frame),
// JPEG and WebP, told apart by their first bytes, not their names, and
// decoded by Debian's libraries into plain RGBA pixels, each refused by its
// size (SizeRefusal) before it is decoded.
#include <string>

#include "PictureKind.h"
#include "platform/host/png/Png.h"

namespace scftool {

// The picture's pixels, non-premultiplied RGBA; false with one line naming
// path, with the decoder's reason for a damaged file, in error.
bool DecodePicture(PictureKind kind, const std::string& bytes, const std::string& path,
                   host::RgbaImage& image, std::string& error);

}  // namespace scftool
