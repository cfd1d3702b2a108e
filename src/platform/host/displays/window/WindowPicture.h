#pragma once
// Internal to the window display module (and its tests).
// The 640 x 350 screen drawn into the window: the picture in the area
// FitPicture gives, black bars round it.
#include <cstdint>

#include "platform/host/displays/PictureScaling.h"
#include "platform/host/pc/Screen.h"

namespace host {

// Draws the screen into 32-bit pixels of the window (rows pitchBytes apart):
// colour 0 (black) outside the area, inside it each pixel shows the screen pixel under
// its centre (nearest neighbour). palette holds the 16 colours as pixel values.
void DrawPicture(const GraphicsScreen& screen, const uint32_t palette[16], uint32_t* pixels,
                 int pitchBytes, int windowWidth, int windowHeight, PictureArea area);

}  // namespace host
