#pragma once
// A step painted in one tab over a sprite another tab has changed since:
// the cells the step changed, put onto the sprite as it now is, so that
// neither tab's step is lost.
#include <cstdint>

#include "sprite/SpriteRecord.h"

namespace paint {

// Each cell where painted differs from base takes painted's value in
// current; the others keep current's. False when current is unchanged.
bool MergeStep(const int8_t (&base)[SpriteCells], const int8_t (&painted)[SpriteCells],
               int8_t (&current)[SpriteCells]);

}  // namespace paint
