#pragma once
// The half of the graphics library that is the same on every machine: its
// state, the driver check, lines, images and text. It draws through three
// pixel services that each machine's half provides (GraphDevice*), and that
// half does detection, entering and leaving the mode. Freestanding.
#include <cstdint>

// The screen area a drawing call covered, corners included; may reach off
// the screen. Empty (right < left) before the first drawing.
struct DrawnArea {
  int16_t left = 0, top = 0, right = -1, bottom = -1;
};

struct GraphState {
  bool driverRegistered = false;
  bool initialised = false;  // between InitGraph and CloseGraph
  int16_t result = 0;        // what GraphResult reads
  uint8_t color = 15;
  uint16_t thickness = 1;
  uint16_t direction = 0;
  uint16_t charSize = 1;
  DrawnArea lastDrawn;  // of the latest call that drew, for displays that show a part
};

extern GraphState TheGraph;

// Power-on: no driver registered, not in graphics mode.
void ResetGraphState();
// The state InitGraph leaves: defaults, the driver still registered.
void EnterGraphState();

// Provided by each machine; points off the screen are not drawn, and read as 0.
void GraphDevicePlot(int X, int Y, uint8_t Color);
uint8_t GraphDeviceRead(int X, int Y);
// Combines Color into the pixel as PutImage's BitBlt says.
void GraphDeviceCombine(int X, int Y, uint8_t Color, uint16_t BitBlt);
