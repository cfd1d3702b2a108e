#pragma once
// Internal to the window display module (and its tests).
// Where the 640 x 350 screen goes in the window and how it is scaled there.
#include <cstdint>

#include "platform/host/Screen.h"

namespace host {

struct PictureArea {
  int x, y, width, height;
};

// The window's size at start: scale x 640 wide, at 4:3 or with square pixels.
void InitialWindowSize(int scale, bool squareAspect, int& width, int& height);

// The largest area of the window with the picture's shape, centred: the rest
// is black bars.
PictureArea FitPicture(int windowWidth, int windowHeight, bool squareAspect);

// Draws the screen into 32-bit pixels of the window (rows pitchBytes apart):
// colour 0 (black) outside the area, inside it each pixel shows the screen pixel under
// its centre (nearest neighbour). palette holds the 16 colours as pixel values.
void DrawPicture(const GraphicsScreen& screen, const uint32_t palette[16], uint32_t* pixels,
                 int pitchBytes, int windowWidth, int windowHeight, PictureArea area);

}  // namespace host
