// Font8x8.h (I will write this header; you write only the .cpp, and include
// "platform/host/Font8x8.h")
#pragma once
#include <cstdint>
namespace host {
// Eight rows of eight pixels for character code `c`, top row first; bit 7 of a row
// byte is the leftmost pixel. Codes without a glyph give all zero rows.
void GlyphRows(unsigned char c, uint8_t rows[8]);
}  // namespace host
