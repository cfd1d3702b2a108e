#include "PictureCells.h"

#include <algorithm>
#include <vector>

#include "Pictures.h"
#include "platform/core/Palette.h"

namespace scftool {
namespace {

// A cell's colour before it is matched to the palette: each part 0 to 255,
// the colour weighed by its pixels' opacity, alpha their mean.
struct Sample {
  bool inPicture = false;
  double red = 0, green = 0, blue = 0, alpha = 0;
};
// On the heap: the page's module runs on a small stack.
struct Grid {
  std::vector<Sample> samples = std::vector<Sample>(SpriteCells);
  Sample& At(int x, int y) { return samples[static_cast<size_t>(y * SpriteSide + x)]; }
  const Sample& At(int x, int y) const { return samples[static_cast<size_t>(y * SpriteSide + x)]; }
};

double Part(int colour, int shift) { return (kDefaultPalette[colour] >> shift) & 0xFF; }

// Pixels (left + x, top + y) as they are, where they are in the picture.
void TakePixels(const uint8_t* rgba, int width, int height, int left, int top, Grid& grid) {
  for (int y = 0; y < SpriteSide && top + y < height; ++y) {
    for (int x = 0; x < SpriteSide && left + x < width; ++x) {
      const uint8_t* p = rgba + (static_cast<size_t>(top + y) * width + left + x) * 4;
      grid.At(x, y) = {true, double(p[0]), double(p[1]), double(p[2]), double(p[3])};
    }
  }
}

// How the pixels along one side share out among `cells` cells: measured in
// units of 1/cells of a pixel (so a cell is `pixels` units), pixel i gives
// weight[i] units to cell first[i] and the rest of its `cells` to the next.
struct Shares {
  std::vector<int> first, weight;
  Shares(int pixels, int cells) : first(static_cast<size_t>(pixels)), weight(first.size()) {
    for (int i = 0; i < pixels; ++i) {
      long start = static_cast<long>(i) * cells;
      int cell = static_cast<int>(start / pixels);
      first[static_cast<size_t>(i)] = cell;
      weight[static_cast<size_t>(i)] =
          static_cast<int>(std::min(start + cells, static_cast<long>(cell + 1) * pixels) - start);
    }
  }
};

// The whole picture scaled down into across x down cells, each the mean of
// the area it covers, in whole numbers until the last division, so that a
// cell over pixels of one colour is exactly that colour.
void FitPixels(const uint8_t* rgba, int width, int height, int across, int down, Grid& grid) {
  Shares columns(width, across), rows(height, down);
  // Per cell and per row of cells: alpha, and red, green, blue times alpha.
  std::vector<uint64_t> sums(static_cast<size_t>(SpriteSide) * SpriteSide * 4, 0);
  std::vector<uint64_t> row(static_cast<size_t>(SpriteSide + 1) * 4);
  for (int y = 0; y < height; ++y) {
    std::fill(row.begin(), row.end(), 0);
    const uint8_t* p = rgba + static_cast<size_t>(y) * width * 4;
    for (int x = 0; x < width; ++x, p += 4) {
      if (p[3] == 0) continue;
      uint64_t a = p[3], parts[4] = {a, p[0] * a, p[1] * a, p[2] * a};
      uint64_t* cell = &row[static_cast<size_t>(columns.first[static_cast<size_t>(x)]) * 4];
      uint64_t here = static_cast<uint64_t>(columns.weight[static_cast<size_t>(x)]);
      uint64_t next = static_cast<uint64_t>(across) - here;
      for (int k = 0; k < 4; ++k) {
        cell[k] += parts[k] * here;
        cell[4 + k] += parts[k] * next;
      }
    }
    uint64_t here = static_cast<uint64_t>(rows.weight[static_cast<size_t>(y)]);
    uint64_t next = static_cast<uint64_t>(down) - here;
    int first = rows.first[static_cast<size_t>(y)];
    for (int x = 0; x < across; ++x) {
      for (int k = 0; k < 4; ++k) {
        uint64_t value = row[static_cast<size_t>(x) * 4 + static_cast<size_t>(k)];
        sums[(static_cast<size_t>(first) * SpriteSide + x) * 4 + k] += value * here;
        if (next != 0)
          sums[(static_cast<size_t>(first + 1) * SpriteSide + x) * 4 + k] += value * next;
      }
    }
  }
  // Each cell's weights add up to width x height units.
  double area = static_cast<double>(width) * height;
  for (int y = 0; y < down; ++y) {
    for (int x = 0; x < across; ++x) {
      const uint64_t* s = &sums[(static_cast<size_t>(y) * SpriteSide + x) * 4];
      Sample& cell = grid.At(x, y);
      cell = {true, 0, 0, 0, static_cast<double>(s[0]) / area};
      if (s[0] == 0) continue;
      cell.red = static_cast<double>(s[1]) / static_cast<double>(s[0]);
      cell.green = static_cast<double>(s[2]) / static_cast<double>(s[0]);
      cell.blue = static_cast<double>(s[3]) / static_cast<double>(s[0]);
    }
  }
}

// The number of cells a side of `pixels` takes when the longer side of
// `longest` pixels takes 30: rounded, at least 1.
int FittedSide(int pixels, int longest) {
  long cells = (static_cast<long>(pixels) * SpriteSide + longest / 2) / longest;
  return static_cast<int>(std::max(1L, cells));
}

bool Place(const uint8_t* rgba, int width, int height, const CellChoices& choices, Grid& grid,
           std::string& error) {
  std::string size = std::to_string(width) + " x " + std::to_string(height) + " pixels";
  bool small = width <= SpriteSide && height <= SpriteSide;
  switch (choices.placement) {
    case Placement::kTopLeft:
      if (!small) {
        error = size +
                ", more than 30 x 30: --fit scales it down, --crop X,Y takes the 30 x 30 from "
                "(X, Y)";
        return false;
      }
      TakePixels(rgba, width, height, 0, 0, grid);
      return true;
    case Placement::kCrop:
      if (choices.cropX < 0 || choices.cropY < 0 || choices.cropX >= width ||
          choices.cropY >= height) {
        error = "the crop's top left (" + std::to_string(choices.cropX) + ", " +
                std::to_string(choices.cropY) + ") is outside the picture of " + size;
        return false;
      }
      TakePixels(rgba, width, height, choices.cropX, choices.cropY, grid);
      return true;
    case Placement::kFit:
      if (small) {
        TakePixels(rgba, width, height, 0, 0, grid);  // fits already; never enlarged
      } else {
        int longest = std::max(width, height);
        FitPixels(rgba, width, height, FittedSide(width, longest), FittedSide(height, longest),
                  grid);
      }
      return true;
  }
  return false;
}

// Thresholds of the 8 x 8 Bayer matrix, 0 to 63.
constexpr int kBayer[8][8] = {
    {0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26},
    {12, 44, 4, 36, 14, 46, 6, 38}, {60, 28, 52, 20, 62, 30, 54, 22},
    {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37}, {63, 31, 55, 23, 61, 29, 53, 21},
};
// The palette's parts come in steps of 0x55: the spread the thresholds
// cover, so that a level between two steps mixes them in proportion.
constexpr double kStep = 0x55;

bool IsExact(const Sample& s, bool drawn) {
  if (s.alpha != 0 && s.alpha != 255) return false;
  if (!drawn) return true;
  int colour = NearestColour(s.red, s.green, s.blue);
  return s.red == Part(colour, 16) && s.green == Part(colour, 8) && s.blue == Part(colour, 0);
}

uint32_t Rounded(const Sample& s) {
  auto part = [](double v) { return static_cast<uint32_t>(std::clamp(v + 0.5, 0.0, 255.0)); };
  return part(s.red) << 24 | part(s.green) << 16 | part(s.blue) << 8 | part(s.alpha);
}

// Floyd-Steinberg over the drawn cells: each cell's error goes on to the
// cells after it, rows alternately left to right and right to left so that
// no drift builds up to one side; a cell not drawn takes none.
void Diffuse(const Grid& grid, const bool (&drawn)[SpriteSide][SpriteSide],
             int (&colours)[SpriteSide][SpriteSide]) {
  // A row more below and a column more each side, where error falls off.
  std::vector<double> errors(static_cast<size_t>(SpriteSide + 1) * (SpriteSide + 2) * 3, 0.0);
  auto error = [&](int y, int column) {
    return &errors[(static_cast<size_t>(y) * (SpriteSide + 2) + column) * 3];
  };
  for (int y = 0; y < SpriteSide; ++y) {
    int step = y % 2 == 0 ? 1 : -1;
    for (int i = 0; i < SpriteSide; ++i) {
      int x = step > 0 ? i : SpriteSide - 1 - i;
      if (!drawn[y][x]) continue;
      const Sample& s = grid.At(x, y);
      double* e = error(y, x + 1);
      double value[3] = {std::clamp(s.red + e[0], 0.0, 255.0),
                         std::clamp(s.green + e[1], 0.0, 255.0),
                         std::clamp(s.blue + e[2], 0.0, 255.0)};
      int colour = NearestColour(value[0], value[1], value[2]);
      colours[y][x] = colour;
      for (int k = 0; k < 3; ++k) {
        double left = value[k] - Part(colour, 16 - 8 * k);
        error(y, x + 1 + step)[k] += left * 7 / 16;
        error(y + 1, x + 1 - step)[k] += left * 3 / 16;
        error(y + 1, x + 1)[k] += left * 5 / 16;
        error(y + 1, x + 1 + step)[k] += left * 1 / 16;
      }
    }
  }
}

}  // namespace

int NearestColour(double red, double green, double blue) {
  int best = 0;
  double bestDistance = -1;
  for (int i = 0; i < 16; ++i) {
    double meanRed = (red + Part(i, 16)) / 2;
    double dr = red - Part(i, 16), dg = green - Part(i, 8), db = blue - Part(i, 0);
    double distance =
        (2 + meanRed / 256) * dr * dr + 4 * dg * dg + (2 + (255 - meanRed) / 256) * db * db;
    if (bestDistance < 0 || distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return best;
}

bool PictureToCells(const uint8_t* rgba, int width, int height, const CellChoices& choices,
                    int8_t (&cells)[SpriteCells], ColourMapping& mapping, std::string& error) {
  Grid grid;
  if (width <= 0 || height <= 0) {
    error = "an empty picture";
    return false;
  }
  if (!Place(rgba, width, height, choices, grid, error)) return false;
  bool drawn[SpriteSide][SpriteSide] = {};
  int colours[SpriteSide][SpriteSide] = {};
  for (int y = 0; y < SpriteSide; ++y) {
    for (int x = 0; x < SpriteSide; ++x) {
      const Sample& s = grid.At(x, y);
      drawn[y][x] = s.inPicture && s.alpha >= choices.alpha;
      if (!drawn[y][x] || choices.dither == Dither::kDiffusion) continue;
      double bias = 0;
      if (choices.dither == Dither::kOrdered)
        bias = ((kBayer[y % 8][x % 8] + 0.5) / 64 - 0.5) * kStep;
      colours[y][x] = NearestColour(std::clamp(s.red + bias, 0.0, 255.0),
                                    std::clamp(s.green + bias, 0.0, 255.0),
                                    std::clamp(s.blue + bias, 0.0, 255.0));
    }
  }
  if (choices.dither == Dither::kDiffusion) Diffuse(grid, drawn, colours);

  mapping = ColourMapping{};
  bool fitted = choices.placement == Placement::kFit && (width > SpriteSide || height > SpriteSide);
  for (int y = 0; y < SpriteSide; ++y) {
    for (int x = 0; x < SpriteSide; ++x) {
      const Sample& s = grid.At(x, y);
      cells[CellIndex(x, y)] = drawn[y][x] ? StoredColour(colours[y][x]) : 0;
      if (!s.inPicture || IsExact(s, drawn[y][x]) || mapping.inexactCells++ != 0) continue;
      mapping.firstIsCell = fitted;
      bool cropped = choices.placement == Placement::kCrop;
      mapping.firstX = x + (cropped ? choices.cropX : 0);
      mapping.firstY = y + (cropped ? choices.cropY : 0);
      mapping.firstRgba = Rounded(s);
      mapping.firstColour = drawn[y][x] ? colours[y][x] : -1;
    }
  }
  return true;
}

}  // namespace scftool
