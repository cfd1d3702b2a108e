#pragma once
// The emulated PC's two screens.
#include <cstdint>

namespace host {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 350;

// Pixels from (left, top) to (right, bottom), both included; empty when
// right < left.
struct ScreenArea {
  int left = 0, top = 0, right = -1, bottom = -1;
};

// The 640 x 350 graphics screen as colour numbers 0 to 15, and where the
// latest drawing went (a display that shows only a part keeps it in view).
struct GraphicsScreen {
  uint8_t pixels[kScreenHeight][kScreenWidth];
  ScreenArea lastDrawn;
};

constexpr int kTextColumns = 80;
constexpr int kTextRows = 25;

// The 80 x 25 text screen: characters and their attributes. The cursor is
// the console core's (platform/core/Crt.cpp).
struct TextScreen {
  uint8_t chars[kTextRows][kTextColumns];
  uint8_t attrs[kTextRows][kTextColumns];
};

}  // namespace host
