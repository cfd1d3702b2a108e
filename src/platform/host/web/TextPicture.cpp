/*
 * Turns character cells into colour numbers, an 8 x 8 block of pixels for each cell, and leaves
 * the palette to whoever shows them.
 */
#include "platform/host/web/TextPicture.h"

#include "platform/Font8x8.h"

namespace host {

void DrawTextScreen(const TextScreen& text, uint8_t pixels[kTextPictureHeight][kTextPictureWidth]) {
  for (int row = 0; row < kTextRows; ++row) {
    for (int column = 0; column < kTextColumns; ++column) {
      uint8_t glyph[8];
      GlyphRows(text.chars[row][column], glyph);
      uint8_t attribute = text.attrs[row][column];
      uint8_t foreground = attribute & 15;
      uint8_t background = (attribute >> 4) & 7;  // the top bit blinks
      for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
          // Bit 7 is the leftmost pixel: a glyph row of 0x81 sets x 0 and x 7.
          bool set = glyph[y] & (0x80 >> x);
          pixels[row * 8 + y][column * 8 + x] = set ? foreground : background;
        }
      }
    }
  }
}

}  // namespace host
