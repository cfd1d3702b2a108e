#pragma once
// Where things stand on the 640 x 350 screen.
#include <cstdint>

// The box each view is drawn into and captured from, corners included.
constexpr int16_t CaptureLeft = 95, CaptureTop = 95, CaptureRight = 135, CaptureBottom = 125;
// The white outline directly round it.
constexpr int16_t BorderLeft = 94, BorderTop = 94, BorderRight = 136, BorderBottom = 126;
