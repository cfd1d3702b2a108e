/*
 * Works out each cell's new place in a scratch grid and copies that back, because moving cells in
 * place would overwrite ones not yet read.
 */
#include "sprite/TransformSprite.h"

void TransformSprite(SpriteRecord& Sprite, TransformMode Mode) {
  if (Mode != FlipVertical && Mode != MirrorAntiDiagonal) return;
  constexpr int Last = SpriteSide - 1;
  int8_t moved[SpriteCells];
  for (int a = 0; a < SpriteSide; ++a) {
    for (int b = 0; b < SpriteSide; ++b) {
      int target =
          Mode == MirrorAntiDiagonal ? CellIndex(Last - b, Last - a) : CellIndex(a, Last - b);
      moved[target] = Sprite.Pixels[CellIndex(a, b)];
    }
  }
  for (int i = 0; i < SpriteCells; ++i) Sprite.Pixels[i] = moved[i];
}
