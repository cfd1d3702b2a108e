#include "platform/host/displays/window/WindowPicture.h"

#include <algorithm>
#include <vector>

namespace host {

void DrawPicture(const GraphicsScreen& screen, const uint32_t palette[16], uint32_t* pixels,
                 int pitchBytes, int windowWidth, int windowHeight, PictureArea area) {
  auto* base = reinterpret_cast<uint8_t*>(pixels);
  // Which screen column lies under each window column's centre.
  std::vector<int> column(static_cast<size_t>(area.width));
  for (int dx = 0; dx < area.width; ++dx) {
    column[static_cast<size_t>(dx)] = SourcePixel(dx, area.width, kScreenWidth);
  }
  const uint32_t* previous = nullptr;  // the last row drawn from a screen row
  int previousSource = -1;
  for (int y = 0; y < windowHeight; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(base + static_cast<long>(y) * pitchBytes);
    int dy = y - area.y;
    if (dy < 0 || dy >= area.height) {
      std::fill(row, row + windowWidth, palette[0]);
      continue;
    }
    int sourceRow = SourcePixel(dy, area.height, kScreenHeight);
    // Enlarged, each screen row shows as several window rows: draw it once.
    if (sourceRow == previousSource) {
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
