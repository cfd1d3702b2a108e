#include "render/DrawRotatedSprite.h"

#include "platform/Graph.h"
#include "platform/Math.h"

int32_t RoundHalfAway(double Value) {
  int32_t whole = static_cast<int32_t>(Value);  // toward zero
  double rest = Value - whole;                  // exact for these magnitudes
  if (rest >= 0.5) return whole + 1;
  if (rest <= -0.5) return whole - 1;
  return whole;
}

// Cell (a, b) goes to (a cos + b sin, b cos - a sin). With y growing down
// the screen, cell (1, 0) then rises for a positive angle: positive angles
// turn counter-clockwise on the screen, and the frames' negative ones
// clockwise. The frames come out the same on every machine: the angle in
// radians is exact (an angle below 256 times DegToRad's 40-bit significand
// fits a double), and no turned coordinate lies within 9.1e-13 of a
// rounding boundary, a gap Sin and Cos as exact as platform/Machine.h asks
// cannot bridge.
void DrawRotatedSprite(SpriteRecord Sprite, int16_t Angle, int16_t X, int16_t Y) {
  double rad = Angle * DegToRad;
  double s = Sin(rad);
  double c = Cos(rad);
  // The products of each row and column, taken once: xr and yr are the sums
  // a * c + b * s and b * c - a * s of the same products, bit for bit.
  double bs[SpriteSide], bc[SpriteSide];
  for (int b = 0; b < SpriteSide; ++b) {
    bs[b] = b * s;
    bc[b] = b * c;
  }
  for (int a = 0; a < SpriteSide; ++a) {
    double ac = a * c, as = a * s;
    for (int b = 0; b < SpriteSide; ++b) {
      int8_t v = Sprite.Pixels[CellIndex(a, b)];
      if (v == 0) continue;
      double xr = ac + bs[b];
      double yr = bc[b] - as;
      int32_t dx = RoundHalfAway(xr);
      int32_t dy = RoundHalfAway(yr * YScale);
      PutPixel(static_cast<int16_t>(X + dx), static_cast<int16_t>(Y + dy), v);
    }
  }
}
