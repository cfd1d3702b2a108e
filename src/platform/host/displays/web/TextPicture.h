#pragma once
// The 80 x 25 text screen as pixels, in the machine's 8 x 8 font.
#include <cstddef>
#include <cstdint>

#include "platform/host/pc/Screen.h"

namespace host {

constexpr int kTextPictureWidth = kTextColumns * 8;
constexpr int kTextPictureHeight = kTextRows * 8;

// Colour numbers row by row: each cell's glyph in the foreground colour of
// its attribute (low four bits) on its background colour (the next three).
void DrawTextScreen(const TextScreen& text, uint8_t pixels[kTextPictureHeight][kTextPictureWidth]);

// A blank text screen with bytes of standard output written on it from the
// top left, as a PC's console shows them: LF starts the next line (scrolling
// at the bottom), CR goes back to the line's start, BS steps back, the bell
// is not shown, a full line wraps.
void WriteOnBlankScreen(TextScreen& text, const char* bytes, size_t count, uint8_t attribute);

}  // namespace host
