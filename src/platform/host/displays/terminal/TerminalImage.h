#pragma once
// The screen as an image for terminals that show pixels: scaled by the
// shared rule, then written as sixel (DEC's graphics, bands of six rows) or
// in the kitty graphics protocol.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/displays/PictureScaling.h"
#include "platform/host/pc/Screen.h"

namespace host {

// The screen scaled to width x height, colour numbers row by row.
struct ScaledPicture {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
  const uint8_t* Row(int y) const { return pixels.data() + static_cast<size_t>(y) * width; }
};

// The picture's size on a text area of areaWidth x areaHeight pixels, in an
// image of at most limitWidth x limitHeight (0: no limit): the largest with
// the picture's shape.
void PixelPictureSize(int areaWidth, int areaHeight, int limitWidth, int limitHeight,
                      bool squareAspect, int& width, int& height);

void ScalePicture(const GraphicsScreen& screen, int width, int height, ScaledPicture& picture);

// The rows first to last of the picture (0 <= first <= last < height) as one
// sixel image, to be shown at the cursor. Colours in the palette's percent.
void AppendSixel(std::string& out, const ScaledPicture& picture, int first, int last);

// The picture as kitty image `id`, replacing any image of that id, placed
// at the cursor without moving it: 24-bit pixels, zlib-compressed (by the
// module scfview-compress.so; uncompressed without it), in base64 chunks.
void AppendKittyImage(std::string& out, const ScaledPicture& picture, int id);
// Deletes kitty image `id` and its data.
void AppendKittyDelete(std::string& out, int id);

}  // namespace host
