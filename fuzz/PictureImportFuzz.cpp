// Any bytes as a picture for scftool import: each decoder (PNG, GIF, JPEG,
// WebP, chosen by the bytes as import chooses) refuses them or gives pixels
// of the size it says, and those become cells, fitted, cropped and placed,
// with every dithering: never a crash, a hang or a value that is not a cell.
#include <cstring>
#include <string>

#include "FuzzHarness.h"
#include "PictureCells.h"
#include "PictureFile.h"

namespace {

using fuzz_support::Fail;

void CheckCells(const int8_t (&cells)[SpriteCells]) {
  for (int8_t cell : cells) {
    if (cell < 0 || cell > 16) Fail("a cell outside 0 to 16", 0, cell);
  }
}

// The size check every decoder asks before decoding, and the painter asks
// of a picture the browser decoded: refused exactly when empty, over the
// side, or too large to decode.
void CheckSizeRefusal(const uint8_t* data, size_t size) {
  if (size < 8) return;
  uint64_t width = (uint64_t{data[0]} << 16 | uint64_t{data[1]} << 8 | data[2]) % 40000;
  uint64_t height = (uint64_t{data[3]} << 16 | uint64_t{data[4]} << 8 | data[5]) % 40000;
  bool refused = width == 0 || height == 0 || width > scftool::kLargestPictureSide ||
                 height > scftool::kLargestPictureSide ||
                 width * height * 4 > scftool::kLargestDecodedBytes;
  if (scftool::SizeRefusal(width, height).empty() == refused) {
    Fail("a size refused exactly when too large or empty", refused, !refused);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CheckSizeRefusal(data, size);
  std::string bytes(reinterpret_cast<const char*>(data), size);
  scftool::PictureKind kind = scftool::PictureKindOf(bytes);
  if (kind == scftool::PictureKind::kNone) return 0;
  host::RgbaImage image;
  std::string error;
  if (!scftool::DecodePicture(kind, bytes, "fuzz", image, error)) {
    if (error.empty()) Fail("a refusal without a reason", 1, 0);
    return 0;
  }
  size_t expected = static_cast<size_t>(image.width) * image.height * 4;
  if (image.width <= 0 || image.height <= 0 || image.pixels.size() != expected) {
    Fail("pixels not of the size decoded", static_cast<long>(expected),
         static_cast<long>(image.pixels.size()));
  }
  const scftool::Placement placements[] = {scftool::Placement::kFit, scftool::Placement::kCrop,
                                           scftool::Placement::kTopLeft};
  const scftool::Dither dithers[] = {scftool::Dither::kDiffusion, scftool::Dither::kOrdered,
                                     scftool::Dither::kNone};
  for (int i = 0; i < 3; ++i) {
    scftool::CellChoices choices;
    choices.placement = placements[i];
    choices.dither = dithers[i];
    choices.cropX = image.width / 2;
    choices.cropY = image.height / 3;
    choices.alpha = size % 256;
    int8_t cells[SpriteCells];
    std::memset(cells, 0x55, sizeof cells);
    scftool::ColourMapping mapping;
    bool fits = image.width <= SpriteSide && image.height <= SpriteSide;
    bool made = scftool::PictureToCells(image.pixels.data(), image.width, image.height, choices,
                                        cells, mapping, error);
    if (made != (fits || choices.placement != scftool::Placement::kTopLeft)) {
      Fail("placed, or refused, against the picture's size", fits, made);
    }
    if (made) CheckCells(cells);
  }
  return 0;
}
