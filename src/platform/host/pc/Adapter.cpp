// The machine's graphics adapter: what detection reports comes from the
// settings, and the 640 x 350 screen is a plain array of colour numbers
// that the graphics library works on directly.
#include <cstring>

#include "platform/Graph.h"
#include "platform/Machine.h"
#include "platform/host/pc/MachineState.h"

using host::TheMachine;

void machine::DetectAdapter(int16_t& Driver, int16_t& Mode) {
  const auto& s = TheMachine().settings;
  Driver = s.adapterDriver;
  Mode = s.adapterMode;
}

bool machine::EnterGraphicsMode() {
  host::MachineState& m = TheMachine();
  if (!m.graphicsFresh) std::memset(m.graphics.pixels, 0, sizeof m.graphics.pixels);
  m.graphicsFresh = false;
  if (!m.displayOpen) {
    if (!m.display->OpenGraphics(m.graphics)) return false;
    m.displayOpen = true;
  }
  m.graphicsShown = true;
  return true;
}

// Back in the text mode the program started in.
void machine::LeaveGraphicsMode() { host::ShowTextScreen(); }

uint8_t* machine::GraphicsPixels() { return &TheMachine().graphics.pixels[0][0]; }

// The library works on the array itself; these serve whoever asks anyway.
void machine::ReadRow(int X, int Y, int Count, uint8_t* Colours) {
  const uint8_t* row = &TheMachine().graphics.pixels[Y][X];
  for (int i = 0; i < Count; ++i) Colours[i] = row[i];
}

void machine::CombineRow(int X, int Y, int Count, const uint8_t* Colours, uint16_t BitBlt) {
  uint8_t* row = &TheMachine().graphics.pixels[Y][X];
  for (int i = 0; i < Count; ++i) {
    uint8_t c = Colours[i];
    switch (BitBlt) {
      case XORPut:
        row[i] ^= c;
        break;
      case OrPut:
        row[i] |= c;
        break;
      case AndPut:
        row[i] &= c;
        break;
      case NotPut:
        row[i] = static_cast<uint8_t>(~c & 15);
        break;
      default:
        row[i] = c;
    }
  }
}

void machine::PlotPixel(int X, int Y, uint8_t Colour) {
  TheMachine().graphics.pixels[Y][X] = Colour;
}
