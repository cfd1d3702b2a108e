#pragma once
// Sprites and frames as pictures: palette images out, any PNG in.
#include <string>

#include "platform/host/png/Png.h"
#include "sprite/SpriteRecord.h"

namespace scftool {

// The sprite as a 30 x 30 picture of colour numbers: 0 for no pixel, else
// the value's low four bits, as the viewer plots it.
host::IndexedImage SpritePicture(const SpriteRecord& record);

// Each pixel becomes a k x k block.
host::IndexedImage Scaled(const host::IndexedImage& image, int k);

// A part of the screen as the window shows it k x 640 pixels wide: each
// pixel k wide, and its rows repeated by nearest neighbour as the window
// repeats them (host/displays/PictureScaling.h): k times with square pixels,
// about 1.37 x k times at 4:3.
host::IndexedImage ScaledAsShown(const host::IndexedImage& image, int k, bool squareAspect);

// The palette colour nearest to an RGB colour (squared distance; the lower
// number on a tie).
int NearestColour(uint8_t red, uint8_t green, uint8_t blue, bool& exact);

struct ColourMapping {
  int inexactPixels = 0;         // not a palette colour, or partly transparent
  int firstX = -1, firstY = -1;  // the first of them, row by row
  uint32_t firstRgba = 0;
  int firstColour = 0;
};

// Fills the record's pixels from a picture of at most 30 x 30 placed at the
// top left: transparent pixels (alpha below half) become 0, the rest the
// nearest palette colour.
void MapPicture(const host::RgbaImage& image, SpriteRecord& record, ColourMapping& mapping);

}  // namespace scftool
