#pragma once
// A rectangle of the grid chosen with the selection tool, and the pieces
// of a grid that cut, copy, paste, a dragged selection and the flips of a
// selection lift out of it and put back. A piece's empty cells (0 and -1)
// are put down as holes: what is under them stays.
#include "TextArt.h"
#include "sprite/SpriteRecord.h"

namespace paint {

using Piece = scftool::CellBlock;

// Columns a to a + width - 1, rows b to b + height - 1.
struct Area {
  int a = 0, b = 0, width = 0, height = 0;

  bool Empty() const { return width <= 0 || height <= 0; }
  bool Contains(int ca, int cb) const {
    return ca >= a && ca < a + width && cb >= b && cb < b + height;
  }
  bool operator==(const Area&) const = default;
};

constexpr Area kWholeGrid{0, 0, SpriteSide, SpriteSide};

// The cells between two corners, both included, cut to the grid.
Area AreaBetween(int a0, int b0, int a1, int b1);

// The part of the area on the grid.
Area OnGrid(const Area& area);

Piece CopyArea(const SpriteRecord& sprite, const Area& area);
bool ClearArea(SpriteRecord& sprite, const Area& area);

// The piece's drawn cells with its top left on cell (a, b); cells past the
// grid's edge are left out. The area it covers on the grid.
Area PlacePiece(SpriteRecord& sprite, const Piece& piece, int a, int b, bool& changed);

// The area's cells lifted, the area cleared and the cells put down (da, db)
// further on. The area where they went, on the grid.
Area MoveArea(SpriteRecord& sprite, const Area& area, int da, int db, bool& changed);

// The three flips of a piece: the editor's left-right one and the viewer's
// two (sprite/TransformSprite.h), on a piece of any size; the anti-diagonal
// one makes a piece of width x height out of one of height x width.
enum class Flip { LeftRight = 0, UpsideDown = 1, AntiDiagonal = 2 };
constexpr int kFlipCount = 3;
Piece Flipped(const Piece& piece, Flip flip);

// The area's cells flipped in place. Turned about the anti-diagonal, a
// rectangle that is not square keeps its top left corner, moved back onto
// the grid where its new shape would leave it; the cells it uncovers are
// cleared. The area the cells cover after.
Area FlipArea(SpriteRecord& sprite, const Area& area, Flip flip, bool& changed);

}  // namespace paint
