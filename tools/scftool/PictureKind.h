#pragma once
// The kinds of picture brought in, told apart by their first bytes (the
// signatures the words on a refused sprite file go by too), and the sizes
// taken: shared by scftool import, which decodes the file, and the painter,
// whose browser decodes it.
#include <cstdint>
#include <string>

#include "platform/host/files/SpriteFileWords.h"

namespace scftool {

using host::PictureKind;
using host::PictureKindName;  // "PNG", ...; "" for none

PictureKind PictureKindOf(const std::string& bytes);

// Pictures beyond these are refused from their headers, before any pixel is
// decoded: a few bytes can declare a picture of gigabytes.
constexpr uint64_t kLargestPictureSide = 16384;
constexpr uint64_t kLargestDecodedBytes = 256ull << 20;

// Why a picture of this size is refused; "" when it is taken.
std::string SizeRefusal(uint64_t width, uint64_t height);

}  // namespace scftool
