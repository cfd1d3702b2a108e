#pragma once
// The 8 x 8 bitmap font of the graphics library's text, on every machine.
#include <cstdint>

// Eight rows of eight pixels for character code `c`, top row first; bit 7 of a
// row byte is the leftmost pixel. Codes without a glyph give all zero rows.
void GlyphRows(unsigned char c, uint8_t rows[8]);
