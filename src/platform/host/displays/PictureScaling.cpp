/*
 * Works out in whole numbers how large the screen appears on a device; the start size, the row
 * count and the fitted area all take their proportions from Shape, so they agree.
 */
#include "platform/host/displays/PictureScaling.h"

#include "platform/host/pc/Screen.h"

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
  // Adding half the divisor rounds to the nearest row: at scale 1 and 4:3, (640 x 3 + 2) / 4 gives
  // 480.
  height = (width * down + across / 2) / across;
}

int ShownRows(int rows, int scale, bool squareAspect) {
  int width = 0, height = 0;
  InitialWindowSize(scale, squareAspect, width, height);
  return static_cast<int>((static_cast<long>(rows) * height + kScreenHeight / 2) / kScreenHeight);
}

PictureArea FitPicture(int width, int height, bool squareAspect) {
  int across = 0, down = 0;
  Shape(squareAspect, across, down);
  PictureArea area{0, 0, width, height};
  if (width <= 0 || height <= 0) return {0, 0, 0, 0};
  // Cross-multiplying compares the two shapes without a division: 1920 x 1080 at 4:3 has 5760
  // against 4320, so the height binds, the width becomes 1440 and x is 240.
  if (static_cast<long>(width) * down <= static_cast<long>(height) * across) {
    area.height = static_cast<int>((static_cast<long>(width) * down + across / 2) / across);
  } else {
    area.width = static_cast<int>((static_cast<long>(height) * across + down / 2) / down);
  }
  if (area.width < 1) area.width = 1;
  if (area.height < 1) area.height = 1;
  area.x = (width - area.width) / 2;
  area.y = (height - area.height) / 2;
  return area;
}

}  // namespace host
