#pragma once
// A named 30 x 30 grid of pixel colours, the same in memory as in a sprite
// file: a length-prefixed name of capacity 40, then 900 signed pixel values
// column by column (cell (a, b), column a and row b, is Pixels[30 * a + b]).
// 0 means no pixel.
#include <cstdint>

constexpr int SpriteSide = 30;
constexpr int SpriteCells = SpriteSide * SpriteSide;
constexpr uint8_t SpriteNameCapacity = 40;

struct SpriteName {
  uint8_t Length;
  char Chars[SpriteNameCapacity];
};

struct SpriteRecord {
  SpriteName Name;
  int8_t Pixels[SpriteCells];
};

static_assert(sizeof(SpriteRecord) == 941, "a sprite record is 941 bytes, in memory as on disk");
static_assert(alignof(SpriteRecord) == 1, "a sprite record has no gaps");

// Index of cell (a, b) in Pixels.
constexpr int CellIndex(int A, int B) { return SpriteSide * A + B; }
