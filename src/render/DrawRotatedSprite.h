#pragma once
#include <cstdint>

#include "sprite/SpriteRecord.h"

// 0.017453 and 0.7, each rounded to a 40-bit significand: the values the
// frames were first computed with. Neither is the textbook value, and the
// frames depend on both (the turns fall 0.0017 % short, and rows 5, 15 and
// 25 round down at angle 0).
constexpr double DegToRad = 307036423033.0 / 17592186044416.0;  // x 2^-44
constexpr double YScale = 769658139443.0 / 1099511627776.0;     // x 2^-40

// Nearest integer, halves away from zero.
int32_t RoundHalfAway(double Value);

// Plots every non-zero cell (a, b) turned by Angle degrees about cell (0, 0),
// which lands on (X, Y), with the turned y scaled by YScale. Later cells win
// where several land on one pixel. No clipping of its own.
void DrawRotatedSprite(SpriteRecord Sprite, int16_t Angle, int16_t X, int16_t Y);
