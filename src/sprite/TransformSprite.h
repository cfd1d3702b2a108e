#pragma once
#include <cstdint>

#include "sprite/SpriteRecord.h"

using TransformMode = uint8_t;
constexpr TransformMode FlipVertical = 0;        // cell (a, b) to (a, 29 - b)
constexpr TransformMode MirrorAntiDiagonal = 1;  // cell (a, b) to (29 - b, 29 - a)

// Re-arranges the grid in place; values move, none change. Other modes
// leave the grid as it is.
void TransformSprite(SpriteRecord& Sprite, TransformMode Mode);
