#pragma once
// The default palette, as 0xRRGGBB: the colour each colour number shows
// once the graphics mode is entered. The program never changes it, so every
// machine and every display shows the screen with it. Freestanding.
#include <cstdint>

inline constexpr uint32_t kDefaultPalette[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};
