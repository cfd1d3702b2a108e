// The graphics adapter: the screen is a plain array the graphics library
// draws into itself, so the row services only serve a caller that asks.
#include "platform/Graph.h"
#include "platform/Machine.h"
#include "platform/template/MachineState.h"

using template_machine::TheMachine;

// Driver and highest mode as platform/Graph.h numbers them; negative when
// there is no adapter. The same answer every time it is asked.
void machine::DetectAdapter(int16_t& Driver, int16_t& Mode) {
  Driver = VGA;
  Mode = VGAHi;
}

// 640 x 350, 16 colours, every pixel 0, the default palette
// (platform/core/Palette.h); false when the mode cannot be had.
bool machine::EnterGraphicsMode() {
  for (auto& row : TheMachine.pixels) {
    for (uint8_t& pixel : row) pixel = 0;
  }
  TheMachine.graphicsShown = true;
  return true;
}

// Back to the text mode the program started in, the text screen cleared.
void machine::LeaveGraphicsMode() {
  TheMachine.graphicsShown = false;
  template_machine::ClearText();
}

// The array the graphics library draws into until CloseGraph: it must stay
// where it is, and writable, until the process ends. A machine without one
// gives null and serves the row services instead.
uint8_t* machine::GraphicsPixels() { return &TheMachine.pixels[0][0]; }

// Spans on the screen, 1 to 128 pixels; colours 0 to 15.
void machine::ReadRow(int X, int Y, int Count, uint8_t* Colours) {
  for (int i = 0; i < Count; ++i) Colours[i] = TheMachine.pixels[Y][X + i];
}

// CopyPut, XORPut, OrPut, AndPut, NotPut (the complement in four bits);
// any other value copies.
void machine::CombineRow(int X, int Y, int Count, const uint8_t* Colours, uint16_t BitBlt) {
  uint8_t* row = &TheMachine.pixels[Y][X];
  for (int i = 0; i < Count; ++i) {
    uint8_t c = Colours[i];
    row[i] = BitBlt == XORPut   ? row[i] ^ c
             : BitBlt == OrPut  ? row[i] | c
             : BitBlt == AndPut ? row[i] & c
             : BitBlt == NotPut ? ~c & 15
                                : c;
  }
}

void machine::PlotPixel(int X, int Y, uint8_t Colour) { TheMachine.pixels[Y][X] = Colour; }
