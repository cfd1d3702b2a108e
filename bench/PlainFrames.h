// The sixteen frames as plain loops over a flat screen: the floor that the
// program's frame building is measured against, in-process and as a whole
// process.
#pragma once

#include <cstdint>

struct PlainFrames {
  uint8_t screen[350][640];
  uint8_t frames[16][31][41];
};

// Angle and the place of cell (0, 0) for the sixteen frames, as the frame
// set is built.
struct Placement {
  int16_t angle, x, y;
};
extern const Placement kFrames[16];

// What the program asks for, without its machine: the file's first record
// read whole (open, read, close), the same three arrangements of the cells,
// the same sine, cosine and rounding per cell, each frame's 41 x 31 box
// copied out and XORed back. False when the file has no whole record.
bool BuildFramesPlain(const char* path, PlainFrames& out);
