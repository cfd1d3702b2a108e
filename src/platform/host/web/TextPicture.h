#pragma once
// The 80 x 25 text screen as pixels, in the machine's 8 x 8 font.
#include <cstdint>

#include "platform/host/Screen.h"

namespace host {

constexpr int kTextPictureWidth = kTextColumns * 8;
constexpr int kTextPictureHeight = kTextRows * 8;

// Colour numbers row by row: each cell's glyph in the foreground colour of
// its attribute (low four bits) on its background colour (the next three).
void DrawTextScreen(const TextScreen& text, uint8_t pixels[kTextPictureHeight][kTextPictureWidth]);

}  // namespace host
