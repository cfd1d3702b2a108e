#pragma once
// Sprites and frames as palette pictures, and how a picture stores black.
#include <string>
#include <vector>

#include "platform/host/png/Png.h"
#include "sprite/SpriteRecord.h"

namespace scftool {

// Whether a cell's value draws: 0 and -1 are no pixel, every other value its
// low four bits.
constexpr bool Draws(int8_t value) { return value != 0 && value != -1; }

// Black drawn: 16, the first value whose low four bits are 0, is how
// pictures and text art store it (0 would be no pixel). It covers what was
// drawn before it, as any colour does, so it is never left out.
constexpr int8_t kStoredBlack = 16;
constexpr int8_t StoredColour(int colour) {
  return colour == 0 ? kStoredBlack : static_cast<int8_t>(colour);
}

// Cells whose bytes a picture or text art of the record cannot give back,
// though it draws them the same: drawn values other than 1 to 16.
int CellsNotKept(const SpriteRecord& record);

// The sprite as a 30 x 30 picture for a palette PNG with index 0 transparent
// (host::EncodePalettePng): 0 for no pixel, host::kOpaqueBlackIndex for
// black, else the value's low four bits, as the viewer plots it.
host::IndexedImage SpritePicture(const SpriteRecord& record);

// Each pixel becomes a k x k block.
host::IndexedImage Scaled(const host::IndexedImage& image, int k);

// A part of the screen as the window shows it k x 640 pixels wide: each
// pixel k wide, and its rows repeated by nearest neighbour as the window
// repeats them (host/displays/PictureScaling.h): k times with square pixels,
// about 1.37 x k times at 4:3.
host::IndexedImage ScaledAsShown(const host::IndexedImage& image, int k, bool squareAspect);

// The sixteen frames, all of one size, as one sheet of four to a row in
// frame order, as scftool frames writes it and the painter shows it.
constexpr int kSheetColumns = 4;
host::IndexedImage FrameSheet(const std::vector<host::IndexedImage>& frames);

}  // namespace scftool
