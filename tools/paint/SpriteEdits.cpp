#include "SpriteEdits.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Symmetry.h"
#include "sprite/TransformSprite.h"

namespace paint {
namespace {

bool Inside(int a, int b) { return a >= 0 && a < SpriteSide && b >= 0 && b < SpriteSide; }

}  // namespace

int ShownColour(int8_t value) { return value == 0 || value == -1 ? kNoPixel : value & 15; }

bool SetCell(SpriteRecord& sprite, int a, int b, int8_t value) {
  if (!Inside(a, b)) return false;
  int8_t& cell = sprite.Pixels[CellIndex(a, b)];
  if (cell == value) return false;
  cell = value;
  return true;
}

bool PaintLine(SpriteRecord& sprite, int a0, int b0, int a1, int b1, int8_t value) {
  int steps = std::max(std::abs(a1 - a0), std::abs(b1 - b0));
  bool changed = false;
  for (int i = 0; i <= steps; ++i) {
    // Rounded to the nearest cell, halves away from the start.
    auto along = [&](int from, int to) {
      if (steps == 0) return from;
      int twice = 2 * (to - from) * i;
      int sign = twice < 0 ? -1 : 1;
      return from + sign * ((std::abs(twice) + steps) / (2 * steps));
    };
    changed |= SetCell(sprite, along(a0, a1), along(b0, b1), value);
  }
  return changed;
}

bool PaintRectangle(SpriteRecord& sprite, int a0, int b0, int a1, int b1, int8_t value) {
  bool changed = false;
  changed |= PaintLine(sprite, a0, b0, a1, b0, value);
  changed |= PaintLine(sprite, a1, b0, a1, b1, value);
  changed |= PaintLine(sprite, a1, b1, a0, b1, value);
  changed |= PaintLine(sprite, a0, b1, a0, b0, value);
  return changed;
}

bool PaintSquare(SpriteRecord& sprite, int a0, int b0, int a1, int b1, int8_t value) {
  int side = std::max(std::abs(a1 - a0), std::abs(b1 - b0));
  int ta = a1 < a0 ? a0 - side : a0 + side;
  int tb = b1 < b0 ? b0 - side : b0 + side;
  return PaintRectangle(sprite, a0, b0, ta, tb, value);
}

bool PaintShape(SpriteRecord& sprite, Shape shape, int a0, int b0, int a1, int b1, int8_t value) {
  switch (shape) {
    case Shape::Line:
      return PaintLine(sprite, a0, b0, a1, b1, value);
    case Shape::Rectangle:
      return PaintRectangle(sprite, a0, b0, a1, b1, value);
    case Shape::Square:
      return PaintSquare(sprite, a0, b0, a1, b1, value);
  }
  return false;
}

bool PaintShapeOver(SpriteRecord& sprite, const SpriteRecord& base, Shape shape, int a0, int b0,
                    int a1, int b1, int8_t value, int axes) {
  SpriteRecord drawn = base;
  EditSymmetric(axes, a0, b0, a1, b1, [&](int x0, int y0, int x1, int y1) {
    return PaintShape(drawn, shape, x0, y0, x1, y1, value);
  });
  bool changed = std::memcmp(&drawn, &sprite, sizeof drawn) != 0;
  sprite = drawn;
  return changed;
}

bool FloodFill(SpriteRecord& sprite, int a, int b, int8_t value) {
  if (!Inside(a, b)) return false;
  int colour = ShownColour(sprite.Pixels[CellIndex(a, b)]);
  std::vector<bool> seen(SpriteCells, false);
  std::vector<int> pending{CellIndex(a, b)};
  seen[static_cast<size_t>(CellIndex(a, b))] = true;
  bool changed = false;
  while (!pending.empty()) {
    int cell = pending.back();
    pending.pop_back();
    int ca = cell / SpriteSide, cb = cell % SpriteSide;
    changed |= SetCell(sprite, ca, cb, value);
    const int next[4][2] = {{ca - 1, cb}, {ca + 1, cb}, {ca, cb - 1}, {ca, cb + 1}};
    for (const auto& [na, nb] : next) {
      if (!Inside(na, nb)) continue;
      int index = CellIndex(na, nb);
      if (seen[static_cast<size_t>(index)] || ShownColour(sprite.Pixels[index]) != colour) continue;
      seen[static_cast<size_t>(index)] = true;
      pending.push_back(index);
    }
  }
  return changed;
}

bool MoveBy(SpriteRecord& sprite, int da, int db) {
  int8_t moved[SpriteCells];
  for (int a = 0; a < SpriteSide; ++a) {
    for (int b = 0; b < SpriteSide; ++b) {
      int ta = (a + da + SpriteSide) % SpriteSide, tb = (b + db + SpriteSide) % SpriteSide;
      moved[CellIndex(ta, tb)] = sprite.Pixels[CellIndex(a, b)];
    }
  }
  bool changed = std::memcmp(moved, sprite.Pixels, sizeof moved) != 0;
  std::memcpy(sprite.Pixels, moved, sizeof moved);
  return changed;
}

bool ClearCells(SpriteRecord& sprite) {
  bool changed = false;
  for (int8_t& cell : sprite.Pixels) {
    changed |= cell != 0;
    cell = 0;
  }
  return changed;
}

bool MirrorCells(SpriteRecord& sprite, int mode) {
  if (mode != FlipVertical && mode != MirrorAntiDiagonal) return false;
  SpriteRecord before = sprite;
  TransformSprite(sprite, static_cast<TransformMode>(mode));
  return std::memcmp(&before, &sprite, sizeof before) != 0;
}

}  // namespace paint
