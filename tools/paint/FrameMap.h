#pragma once
// Where each cell of the grid lands in the sixteen frames, and which cells
// do not survive a frame, found by running the system's own frame building
// on probe sprites whose colours spell out cell numbers: no second copy of
// the renderer's rules that could drift from the first.
#include <array>
#include <cstdint>

#include "HostedSystem.h"
#include "sprite/SpriteRecord.h"

namespace paint {

constexpr int kFrameWidth = 41, kFrameHeight = 31;
constexpr int kFramePixels = kFrameWidth * kFrameHeight;
constexpr int16_t kOutside = -1;

// For frame k (0 to 15) and cell index i, the pixel y * 41 + x of the
// capture box the cell is drawn on, or kOutside.
using CellPlaces = std::array<std::array<int16_t, SpriteCells>, 16>;
// For frame k and box pixel p, the cell index whose colour shows there, or
// kOutside where no cell is drawn.
using ShownCells = std::array<std::array<int16_t, kFramePixels>, 16>;

// The places do not depend on the cells' colours: found once. False if the
// frames could not be built.
bool FindCellPlaces(CellPlaces& places);

// For the sprite's non-zero cells: the one drawn last on each pixel.
bool FindShownCells(const SpriteRecord& sprite, ShownCells& shown);

// For each cell, bit k set when it is drawn but does not show in frame k:
// outside the box, or drawn over by a cell drawn after it.
void FindLostCells(const SpriteRecord& sprite, const CellPlaces& places, const ShownCells& shown,
                   std::array<uint16_t, SpriteCells>& lost);

}  // namespace paint
