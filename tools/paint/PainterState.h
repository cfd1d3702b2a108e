#pragma once
// What the module's exports share across their files: the sprite being
// painted, the grid as the stroke under way found it and the buffer for
// bytes in and out (all owned by PaintExports.cpp), and the axes drawn
// about (SymmetryExports.cpp).
#include <string>

#include "sprite/SpriteRecord.h"

namespace paint {

SpriteRecord& PaintedSprite();
const SpriteRecord& StrokeBase();
std::string& Buffer();

// Symmetry.h's bits: what every tool's edit is mirrored about.
int DrawingAxes();

}  // namespace paint
