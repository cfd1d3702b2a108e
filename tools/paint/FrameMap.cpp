#include "FrameMap.h"

namespace paint {
namespace {

// Colours 1 to 15 are digits 0 to 14; colour 0 is no cell.
constexpr int kBase = 15;

// The frames of a sprite whose cell i is digit `place` (in base 15) of
// number[i] + 1, for the cells wanted; digits are read back from the pixels.
bool AddDigits(const std::array<int16_t, SpriteCells>& number, int place,
               std::array<std::array<int32_t, kFramePixels>, 16>& read) {
  SpriteRecord probe{};
  int scale = 1;
  for (int p = 0; p < place; ++p) scale *= kBase;
  for (int i = 0; i < SpriteCells; ++i) {
    if (number[static_cast<size_t>(i)] < 0) continue;
    probe.Pixels[i] = static_cast<int8_t>(number[static_cast<size_t>(i)] / scale % kBase + 1);
  }
  scftool::FrameSet set = scftool::BuildFrameSet(probe);
  if (!set.built) return false;
  for (size_t k = 0; k < 16; ++k) {
    const std::vector<uint8_t>& pixels = set.frames[k].pixels;
    for (size_t p = 0; p < kFramePixels; ++p) {
      if (pixels[p] == 0) {
        read[k][p] = -1;
      } else if (read[k][p] >= 0) {
        read[k][p] += (pixels[p] - 1) * scale;
      }
    }
  }
  return true;
}

// Reads the numbers of the wanted cells (number[i] >= 0) that show on each
// pixel of each frame; digits enough for the largest number.
bool ReadNumbers(const std::array<int16_t, SpriteCells>& number, int digits,
                 std::array<std::array<int32_t, kFramePixels>, 16>& read) {
  for (auto& frame : read) frame.fill(0);
  for (int place = 0; place < digits; ++place) {
    if (!AddDigits(number, place, read)) return false;
  }
  return true;
}

}  // namespace

bool FindCellPlaces(CellPlaces& places) {
  for (auto& frame : places) frame.fill(kOutside);
  // Cells three apart in both directions never share a pixel (the turned
  // grid keeps them at least 2.1 pixels apart, and rounding moves each by
  // at most half a pixel), so each of these nine sets of 100 cells shows
  // every cell of it that lands in the box.
  std::array<std::array<int32_t, kFramePixels>, 16> read;
  for (int set = 0; set < 9; ++set) {
    std::array<int16_t, SpriteCells> number;
    number.fill(-1);
    std::array<int16_t, 100> cellOf{};
    for (int a = set / 3; a < SpriteSide; a += 3) {
      for (int b = set % 3; b < SpriteSide; b += 3) {
        int n = (a / 3) * 10 + b / 3;
        number[static_cast<size_t>(CellIndex(a, b))] = static_cast<int16_t>(n);
        cellOf[static_cast<size_t>(n)] = static_cast<int16_t>(CellIndex(a, b));
      }
    }
    if (!ReadNumbers(number, 2, read)) return false;
    for (size_t k = 0; k < 16; ++k) {
      for (size_t p = 0; p < kFramePixels; ++p) {
        if (read[k][p] < 0) continue;
        places[k][static_cast<size_t>(cellOf[static_cast<size_t>(read[k][p])])] =
            static_cast<int16_t>(p);
      }
    }
  }
  return true;
}

bool FindShownCells(const SpriteRecord& sprite, ShownCells& shown) {
  std::array<int16_t, SpriteCells> number;
  for (int i = 0; i < SpriteCells; ++i) {
    int8_t value = sprite.Pixels[i];
    number[static_cast<size_t>(i)] = value == 0 || value == -1 ? -1 : static_cast<int16_t>(i);
  }
  std::array<std::array<int32_t, kFramePixels>, 16> read;
  if (!ReadNumbers(number, 3, read)) return false;  // 15^3 > 900
  for (size_t k = 0; k < 16; ++k) {
    for (size_t p = 0; p < kFramePixels; ++p) shown[k][p] = static_cast<int16_t>(read[k][p]);
  }
  return true;
}

void FindLostCells(const SpriteRecord& sprite, const CellPlaces& places, const ShownCells& shown,
                   std::array<uint16_t, SpriteCells>& lost) {
  for (int i = 0; i < SpriteCells; ++i) {
    uint16_t mask = 0;
    int8_t value = sprite.Pixels[i];
    if (value != 0 && value != -1) {
      for (size_t k = 0; k < 16; ++k) {
        int16_t at = places[k][static_cast<size_t>(i)];
        if (at == kOutside || shown[k][static_cast<size_t>(at)] != i) mask |= 1u << k;
      }
    }
    lost[static_cast<size_t>(i)] = mask;
  }
}

}  // namespace paint
