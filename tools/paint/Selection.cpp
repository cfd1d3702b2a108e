#include "Selection.h"

#include <algorithm>

#include "Pictures.h"

namespace paint {
namespace {

bool SameCells(const SpriteRecord& x, const SpriteRecord& y) {
  return std::equal(std::begin(x.Pixels), std::end(x.Pixels), std::begin(y.Pixels));
}

}  // namespace

Area AreaBetween(int a0, int b0, int a1, int b1) {
  int left = std::min(a0, a1), top = std::min(b0, b1);
  return OnGrid({left, top, std::max(a0, a1) - left + 1, std::max(b0, b1) - top + 1});
}

Area OnGrid(const Area& area) {
  int left = std::max(area.a, 0), top = std::max(area.b, 0);
  int right = std::min(area.a + area.width, SpriteSide);
  int bottom = std::min(area.b + area.height, SpriteSide);
  if (right <= left || bottom <= top) return {};
  return {left, top, right - left, bottom - top};
}

Piece CopyArea(const SpriteRecord& sprite, const Area& area) {
  Area on = OnGrid(area);
  Piece piece{on.width, on.height, {}};
  for (int row = 0; row < on.height; ++row) {
    for (int column = 0; column < on.width; ++column) {
      piece.values.push_back(sprite.Pixels[CellIndex(on.a + column, on.b + row)]);
    }
  }
  return piece;
}

bool ClearArea(SpriteRecord& sprite, const Area& area) {
  Area on = OnGrid(area);
  bool changed = false;
  for (int a = on.a; a < on.a + on.width; ++a) {
    for (int b = on.b; b < on.b + on.height; ++b) {
      int8_t& cell = sprite.Pixels[CellIndex(a, b)];
      changed |= cell != 0;
      cell = 0;
    }
  }
  return changed;
}

Area PlacePiece(SpriteRecord& sprite, const Piece& piece, int a, int b, bool& changed) {
  for (int row = 0; row < piece.height; ++row) {
    for (int column = 0; column < piece.width; ++column) {
      int ca = a + column, cb = b + row;
      int8_t value = piece.At(column, row);
      if (!scftool::Draws(value) || !kWholeGrid.Contains(ca, cb)) continue;
      int8_t& cell = sprite.Pixels[CellIndex(ca, cb)];
      changed |= cell != value;
      cell = value;
    }
  }
  return OnGrid({a, b, piece.width, piece.height});
}

Area MoveArea(SpriteRecord& sprite, const Area& area, int da, int db, bool& changed) {
  Area on = OnGrid(area);
  if (on.Empty() || (da == 0 && db == 0)) return on;
  Piece lifted = CopyArea(sprite, on);
  SpriteRecord before = sprite;
  ClearArea(sprite, on);
  bool ignored = false;
  Area moved = PlacePiece(sprite, lifted, on.a + da, on.b + db, ignored);
  changed |= !SameCells(before, sprite);
  return moved;
}

Piece Flipped(const Piece& piece, Flip flip) {
  bool across = flip == Flip::AntiDiagonal;
  Piece out{across ? piece.height : piece.width, across ? piece.width : piece.height, {}};
  out.values.resize(piece.values.size());
  for (int row = 0; row < piece.height; ++row) {
    for (int column = 0; column < piece.width; ++column) {
      int toColumn = column, toRow = row;
      if (flip == Flip::LeftRight) toColumn = piece.width - 1 - column;
      if (flip == Flip::UpsideDown) toRow = piece.height - 1 - row;
      // As the viewer's mirroring takes cell (a, b) to (29 - b, 29 - a).
      if (across) toColumn = piece.height - 1 - row, toRow = piece.width - 1 - column;
      out.values[static_cast<size_t>(toRow) * static_cast<size_t>(out.width) + toColumn] =
          piece.At(column, row);
    }
  }
  return out;
}

Area FlipArea(SpriteRecord& sprite, const Area& area, Flip flip, bool& changed) {
  Area on = OnGrid(area);
  if (on.Empty()) return on;
  Piece flipped = Flipped(CopyArea(sprite, on), flip);
  Area to{std::min(on.a, SpriteSide - flipped.width), std::min(on.b, SpriteSide - flipped.height),
          flipped.width, flipped.height};
  SpriteRecord before = sprite;
  if (!(to == on)) ClearArea(sprite, on);
  // Within the area the flipped cells are put as they are, empty ones too,
  // so that flipping twice gives every value back; beyond it, as a paste.
  for (int row = 0; row < to.height; ++row) {
    for (int column = 0; column < to.width; ++column) {
      int ca = to.a + column, cb = to.b + row;
      int8_t value = flipped.At(column, row);
      if (on.Contains(ca, cb) || scftool::Draws(value)) sprite.Pixels[CellIndex(ca, cb)] = value;
    }
  }
  changed |= !SameCells(before, sprite);
  return to;
}

}  // namespace paint
