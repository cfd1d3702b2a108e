#pragma once
// Picture files as scftool import reads them: PNG, GIF (its first frame),
// JPEG and WebP, told apart by their first bytes, not their names, and
// decoded by Debian's libraries into plain RGBA pixels.
#include <cstdint>
#include <string>

#include "platform/host/png/Png.h"

namespace scftool {

enum class PictureKind { kNone, kPng, kGif, kJpeg, kWebp };

PictureKind PictureKindOf(const std::string& bytes);

// Pictures beyond these are refused from their headers, before any pixel is
// decoded: a few bytes can declare a picture of gigabytes.
constexpr uint64_t kLargestPictureSide = 16384;
constexpr uint64_t kLargestDecodedBytes = 256ull << 20;

// Why a picture of this size is refused; "" when it is taken.
std::string SizeRefusal(uint64_t width, uint64_t height);

// The picture's pixels, non-premultiplied RGBA; false with one line naming
// path, with the decoder's reason for a damaged file, in error.
bool DecodePicture(PictureKind kind, const std::string& bytes, const std::string& path,
                   host::RgbaImage& image, std::string& error);

}  // namespace scftool
