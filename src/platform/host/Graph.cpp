// The graphics library's machine half over the hosted machine's 640 x 350
// screen of colour numbers: detection, the mode, and the pixels.
#include "platform/Graph.h"

#include <cstring>

#include "platform/GraphCore.h"
#include "platform/host/Machine.h"

using host::kScreenHeight;
using host::kScreenWidth;
using host::TheMachine;

// Points off the screen are dropped, and the colour is cut to four bits so that a stored pixel
// stays within 0 to 15.
void GraphDevicePlot(int X, int Y, uint8_t Color) {
  if (X < 0 || Y < 0 || X >= kScreenWidth || Y >= kScreenHeight) return;
  TheMachine().graphics.pixels[Y][X] = Color & 15;
}

uint8_t GraphDeviceRead(int X, int Y) {
  if (X < 0 || Y < 0 || X >= kScreenWidth || Y >= kScreenHeight) return 0;
  return TheMachine().graphics.pixels[Y][X];
}

void GraphDeviceCombine(int X, int Y, uint8_t Color, uint16_t BitBlt) {
  uint8_t screen = GraphDeviceRead(X, Y);
  switch (BitBlt) {
    case XORPut:
      return GraphDevicePlot(X, Y, screen ^ Color);
    case OrPut:
      return GraphDevicePlot(X, Y, screen | Color);
    case AndPut:
      return GraphDevicePlot(X, Y, screen & Color);
    case NotPut:
      // The inversion sets the high bits too, and GraphDevicePlot masks them off: colour 5 becomes
      // 0xFA and is stored as 10.
      return GraphDevicePlot(X, Y, static_cast<uint8_t>(~Color));
    default:
      return GraphDevicePlot(X, Y, Color);
  }
}

void DetectGraph(int16_t& Driver, int16_t& Mode) {
  const auto& s = TheMachine().settings;
  Driver = s.adapterDriver;
  Mode = s.adapterMode;
  if (Driver < 0) TheGraph.result = grNotDetected;
}

// Each failure puts its code both in TheGraph.result and in the caller's Driver, and leaves
// graphicsShown alone. Driver and Mode must already name VGA and VGAMed; no detection is done
// here.
void InitGraph(int16_t& Driver, int16_t& Mode, const PString&) {
  host::Machine& m = TheMachine();
  auto fail = [&](int16_t code) {
    TheGraph.result = code;
    Driver = code;
  };
  if (m.settings.adapterDriver != VGA) return fail(grNotDetected);
  if (!TheGraph.driverRegistered) return fail(grInvalidDriver);
  if (Driver != VGA) return fail(grInvalidDriver);
  if (Mode != VGAMed) return fail(grInvalidMode);
  // Cleared before the display opens, because OpenGraphics is handed this screen.
  std::memset(m.graphics.pixels, 0, sizeof m.graphics.pixels);
  // A second InitGraph without a CloseGraph between them keeps the device already held and only
  // starts with a blank screen.
  if (!m.displayOpen) {
    if (!m.display->OpenGraphics(m.graphics)) return fail(grNotDetected);
    m.displayOpen = true;
  }
  EnterGraphState();
  m.graphicsShown = true;
}

void CloseGraph() {
  // Without graphics running this does nothing, so the text screen is not cleared by a stray call.
  if (!TheGraph.initialised) return;
  TheGraph.initialised = false;
  // Back in the text mode the program started in.
  host::EnterTextMode();
}
