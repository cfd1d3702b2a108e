#pragma once
// The graphics library's state, for the library's own files and the tests.
// Freestanding.
#include <cstdint>

#include "platform/Machine.h"

struct GraphState {
  bool driverRegistered = false;
  bool initialised = false;  // between InitGraph and CloseGraph
  int16_t result = 0;        // what GraphResult reads
  uint8_t color = 15;
  uint16_t thickness = 1;
  uint16_t direction = 0;
  uint16_t charSize = 1;
  // The machine's screen as a plain array, taken once at InitGraph; null
  // where the machine has none and the row services are used.
  uint8_t* pixels = nullptr;
  machine::DrawnArea lastDrawn;  // of the latest call that drew, for displays that show a part
};

extern GraphState TheGraph;

// Power-on: no driver registered, not in graphics mode.
void ResetGraph();

// The graphics screen's size, the same on every machine.
constexpr int kGraphWidth = 640;
constexpr int kGraphHeight = 350;
