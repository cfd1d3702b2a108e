#pragma once
// Symmetric drawing: a tool's edit made again mirrored about the grid's
// vertical centre (column a to 29 - a), its horizontal centre (row b to
// 29 - b), or both (then also about the centre point), so that a tool
// draws a symmetric sprite without knowing it.
#include "sprite/SpriteRecord.h"

namespace paint {

// Bits of the axes drawn about.
constexpr int kAboutVertical = 1;
constexpr int kAboutHorizontal = 2;
constexpr int kSymmetryModes = 4;

// Calls edit(a0, b0, a1, b1) for the two points as given and for each of
// their images about the axes set; whether any call changed the grid.
// Later images draw over earlier ones where they meet.
template <class Edit>
bool EditSymmetric(int axes, int a0, int b0, int a1, int b1, Edit edit) {
  constexpr int kLast = SpriteSide - 1;
  bool changed = false;
  for (int image = 0; image < kSymmetryModes; ++image) {
    if ((image & ~axes) != 0) continue;
    bool acrossA = (image & kAboutVertical) != 0, acrossB = (image & kAboutHorizontal) != 0;
    auto a = [&](int v) { return acrossA ? kLast - v : v; };
    auto b = [&](int v) { return acrossB ? kLast - v : v; };
    changed |= edit(a(a0), b(b0), a(a1), b(b1));
  }
  return changed;
}

}  // namespace paint
