#include "PlainFrames.h"

#include <fcntl.h>
#include <unistd.h>

#include <cmath>

#include "render/DrawRotatedSprite.h"
#include "sprite/SpriteRecord.h"

const Placement kFrames[16] = {
    {0, 100, 99},    {-23, 108, 96},   {-45, 116, 96},   {-67, 124, 96},
    {0, 101, 100},   {-23, 108, 98},   {-45, 116, 96},   {-67, 123, 97},
    {0, 100, 100},   {-23, 107, 97},   {-45, 115, 96},   {-67, 122, 96},
    {-89, 129, 100}, {-111, 133, 103}, {-133, 134, 109}, {-155, 133, 114},
};

namespace {

// Half away from zero, as the renderer rounds, inline.
inline int Rounded(double value) {
  int whole = static_cast<int>(value);
  double rest = value - whole;
  return rest >= 0.5 ? whole + 1 : rest <= -0.5 ? whole - 1 : whole;
}

}  // namespace

bool BuildFramesPlain(const char* path, PlainFrames& out) {
  SpriteRecord loaded;
  int fd = ::open(path, O_RDONLY);
  if (fd < 0) return false;
  bool whole = ::read(fd, &loaded, sizeof loaded) == static_cast<ssize_t>(sizeof loaded);
  ::close(fd);
  if (!whole) return false;
  int8_t cells[SpriteCells];
  for (int k = 0; k < 16; ++k) {
    for (int a = 0; a < SpriteSide; ++a) {
      for (int b = 0; b < SpriteSide; ++b) {
        int from = k < 4   ? CellIndex(a, b)
                   : k < 8 ? CellIndex(29 - b, 29 - a)
                           : CellIndex(a, 29 - b);
        cells[CellIndex(a, b)] = loaded.Pixels[from];
      }
    }
    double rad = kFrames[k].angle * DegToRad;
    double s = std::sin(rad), c = std::cos(rad);
    for (int a = 0; a < SpriteSide; ++a) {
      for (int b = 0; b < SpriteSide; ++b) {
        int8_t v = cells[CellIndex(a, b)];
        if (v == 0 || v == -1) continue;
        int x = kFrames[k].x + Rounded(a * c + b * s);
        int y = kFrames[k].y + Rounded((b * c - a * s) * YScale);
        if (x >= 0 && y >= 0 && x < 640 && y < 350) out.screen[y][x] = v & 15;
      }
    }
    for (int row = 0; row < 31; ++row) {
      for (int col = 0; col < 41; ++col) out.frames[k][row][col] = out.screen[95 + row][95 + col];
    }
    for (int row = 0; row < 31; ++row) {
      for (int col = 0; col < 41; ++col) out.screen[95 + row][95 + col] ^= out.frames[k][row][col];
    }
  }
  return true;
}
