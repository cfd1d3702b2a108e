/*
 * Makes text screens and their pixels in two independent steps. WriteOnBlankScreen lays bytes out
 * as characters and attributes; DrawTextScreen turns such cells into one colour number per pixel.
 * Both work only on what the caller passes in and keep nothing between calls.
 */
#include "platform/host/displays/web/TextPicture.h"

#include <cstring>

#include "platform/core/Font8x8.h"

namespace host {

void DrawTextScreen(const TextScreen& text, uint8_t pixels[kTextPictureHeight][kTextPictureWidth]) {
  for (int row = 0; row < kTextRows; ++row) {
    for (int column = 0; column < kTextColumns; ++column) {
      uint8_t glyph[8];
      GlyphRows(text.chars[row][column], glyph);
      uint8_t attribute = text.attrs[row][column];
      uint8_t foreground = attribute & 15;
      // Attribute 0x9E gives foreground 14 and background 1.
      uint8_t background = (attribute >> 4) & 7;  // the top bit blinks
      for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
          // The glyph's highest bit is its leftmost pixel.
          bool set = glyph[y] & (0x80 >> x);
          pixels[row * 8 + y][column * 8 + x] = set ? foreground : background;
        }
      }
    }
  }
}

void WriteOnBlankScreen(TextScreen& t, const char* bytes, size_t count, uint8_t attribute) {
  std::memset(t.chars, ' ', sizeof t.chars);
  std::memset(t.attrs, attribute, sizeof t.attrs);
  int row = 0, column = 0;
  auto nextLine = [&] {
    column = 0;
    if (row < kTextRows - 1) {
      ++row;
      return;
    }
    // Source and target overlap by all but one row, which memmove allows and memcpy does not.
    std::memmove(t.chars[0], t.chars[1], sizeof t.chars[0] * (kTextRows - 1));
    std::memmove(t.attrs[0], t.attrs[1], sizeof t.attrs[0] * (kTextRows - 1));
    std::memset(t.chars[kTextRows - 1], ' ', kTextColumns);
    std::memset(t.attrs[kTextRows - 1], attribute, kTextColumns);
  };
  for (size_t i = 0; i < count; ++i) {
    auto c = static_cast<uint8_t>(bytes[i]);
    if (c == '\n') {
      nextLine();
    } else if (c == '\r') {
      column = 0;
    } else if (c == '\b') {
      if (column > 0) --column;
    } else if (c != 7) {
      t.chars[row][column] = c;
      t.attrs[row][column] = attribute;
      // Wrapping at once keeps column in range for the next store; a full line followed by LF
      // therefore leaves an empty line.
      if (++column == kTextColumns) nextLine();
    }
  }
}

}  // namespace host
