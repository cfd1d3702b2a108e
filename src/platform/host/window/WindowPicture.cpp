/*
 * Scales the 640 x 350 screen to a window in integer arithmetic. The start size and the fitted
 * area take their proportions from one shared ratio, so the two agree on the picture's shape.
 * Drawing then takes the area as given and fills each window row across its whole width, bars
 * included.
 */
#include "platform/host/window/WindowPicture.h"

#include <algorithm>
#include <vector>

namespace host {
namespace {

// The picture's shape as width : height.
void Shape(bool squareAspect, int& across, int& down) {
  across = squareAspect ? kScreenWidth : 4;
  down = squareAspect ? kScreenHeight : 3;
}

}  // namespace

void InitialWindowSize(int scale, bool squareAspect, int& width, int& height) {
  int across = 0, down = 0;
  Shape(squareAspect, across, down);
  width = scale * kScreenWidth;
  // Half the divisor is added to round to nearest: at scale 1 and 4:3, (1920 + 2) / 4 gives 640 x
  // 480.
  height = (width * down + across / 2) / across;
}

PictureArea FitPicture(int windowWidth, int windowHeight, bool squareAspect) {
  int across = 0, down = 0;
  Shape(squareAspect, across, down);
  PictureArea area{0, 0, windowWidth, windowHeight};
  if (windowWidth <= 0 || windowHeight <= 0) return {0, 0, 0, 0};
  // Compares the two shapes without dividing. A 1000 x 600 window at 4:3 gives 3000 against 2400,
  // so the height stays and the width becomes 800.
  if (static_cast<long>(windowWidth) * down <= static_cast<long>(windowHeight) * across) {
    area.height = static_cast<int>((static_cast<long>(windowWidth) * down + across / 2) / across);
  } else {
    area.width = static_cast<int>((static_cast<long>(windowHeight) * across + down / 2) / down);
  }
  if (area.width < 1) area.width = 1;
  if (area.height < 1) area.height = 1;
  area.x = (windowWidth - area.width) / 2;
  area.y = (windowHeight - area.height) / 2;
  return area;
}

void DrawPicture(const GraphicsScreen& screen, const uint32_t palette[16], uint32_t* pixels,
                 int pitchBytes, int windowWidth, int windowHeight, PictureArea area) {
  auto* base = reinterpret_cast<uint8_t*>(pixels);
  // Which screen column lies under each window column's centre.
  std::vector<int> column(static_cast<size_t>(area.width));
  for (int dx = 0; dx < area.width; ++dx) {
    // The centre dx + 1/2, doubled to stay whole: at width 1280, dx 1 gives 1920 / 2560 = column 0
    // and dx 2 gives column 1.
    column[static_cast<size_t>(dx)] =
        static_cast<int>((2L * dx + 1) * kScreenWidth / (2L * area.width));
  }
  const uint32_t* previous = nullptr;  // the last row drawn from a screen row
  long previousSource = -1;
  for (int y = 0; y < windowHeight; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(base + static_cast<long>(y) * pitchBytes);
    int dy = y - area.y;
    if (dy < 0 || dy >= area.height) {
      std::fill(row, row + windowWidth, palette[0]);
      continue;
    }
    long sourceRow = (2L * dy + 1) * kScreenHeight / (2L * area.height);
    // Enlarged, each screen row shows as several window rows: draw it once.
    if (sourceRow == previousSource) {
      // The whole window row is copied, so the side bars come along.
      std::copy(previous, previous + windowWidth, row);
      continue;
    }
    previous = row;
    previousSource = sourceRow;
    const uint8_t* source = screen.pixels[sourceRow];
    std::fill(row, row + area.x, palette[0]);
    for (int dx = 0; dx < area.width; ++dx) {
      row[area.x + dx] = palette[source[column[static_cast<size_t>(dx)]] & 15];
    }
    std::fill(row + area.x + area.width, row + windowWidth, palette[0]);
  }
}

}  // namespace host
