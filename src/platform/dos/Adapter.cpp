// The machine's graphics adapter, a real VGA in mode 10h: 640 x 350, 16
// colours, four bit planes at A000:0000, 80 bytes a row, the leftmost pixel
// in bit 7. The planes are no plain array, so the graphics library comes
// through the row services.
#include "platform/Graph.h"
#include "platform/Machine.h"
#include "platform/core/ImageLayout.h"
#include "platform/dos/Bios.h"

namespace {

using dos::InByte;
using dos::OutWord;
using dos::PeekByte;
using dos::PokeByte;
using dos::Registers;

constexpr uint16_t kVideoSegment = 0xA000;
constexpr uint16_t kBytesPerRow = 80;
constexpr uint16_t kGraphicsController = 0x3CE;
constexpr uint16_t kSequencer = 0x3C4;

void SetController(uint8_t index, uint8_t value) {
  OutWord(kGraphicsController, static_cast<uint16_t>(index | (value << 8)));
}

// Write mode 0, all planes, no set/reset, no rotation, all bits: what the
// BIOS leaves after the mode switch.
void ResetControllers() {
  OutWord(kSequencer, 0x0F02);  // map mask: all planes
  SetController(0, 0);          // set/reset
  SetController(1, 0);          // enable set/reset
  SetController(3, 0);          // data rotate: replace
  SetController(5, 0);          // write mode 0, read mode 0
  SetController(8, 0xFF);       // bit mask
}

// Combines the colour into one pixel by the data rotate function (0 replace,
// 0x08 and, 0x10 or, 0x18 xor) through set/reset and the bit mask; the dummy
// read loads the latches so the other seven pixels of the byte stay.
void WritePixel(int x, int y, uint8_t color, uint8_t function) {
  uint16_t offset = static_cast<uint16_t>(y * kBytesPerRow + x / 8);
  SetController(0, color & 15);
  SetController(1, 0x0F);
  SetController(3, function);
  SetController(8, static_cast<uint8_t>(0x80 >> (x % 8)));
  (void)PeekByte(kVideoSegment, offset);
  PokeByte(kVideoSegment, offset, 0xFF);
  ResetControllers();
}

uint8_t ReadPixel(int x, int y) {
  uint16_t offset = static_cast<uint16_t>(y * kBytesPerRow + x / 8);
  uint8_t bit = static_cast<uint8_t>(0x80 >> (x % 8));
  uint8_t color = 0;
  for (uint8_t plane = 0; plane < image_layout::kPlanes; ++plane) {
    SetController(4, plane);  // read map select
    if (PeekByte(kVideoSegment, offset) & bit) color |= static_cast<uint8_t>(1u << plane);
  }
  SetController(4, 0);
  return color;
}

// The adapter as the video BIOS tells it: display combination (VGA, MCGA),
// then the EGA information call, then the equipment word.
void Detect(int16_t& driver, int16_t& mode) {
  Registers r;
  r.ax = 0x1A00;
  dos::Int10(r);
  if (dos::LowByte(r.ax) == 0x1A) {
    switch (dos::LowByte(r.bx)) {
      case 7:
      case 8:
        driver = VGA, mode = VGAHi;
        return;
      case 0x0A:
      case 0x0B:
      case 0x0C:
        driver = MCGA, mode = MCGAHi;
        return;
      default:
        break;
    }
  }
  r = Registers{};
  r.ax = 0x1200;
  r.bx = 0x0010;
  dos::Int10(r);
  if (dos::LowByte(r.bx) != 0x10) {
    bool mono = dos::HighByte(r.bx) != 0;
    driver = mono ? EGAMono : EGA;
    mode = mono ? EGAMonoHi : EGAHi;
    return;
  }
  uint16_t equipment = dos::PeekWord(0x40, 0x10);
  if ((equipment & 0x30) != 0x30) {
    driver = CGA, mode = CGAHi;
    return;
  }
  // A monochrome adapter: a Hercules card's vertical retrace bit changes.
  uint8_t first = InByte(0x3BA) & 0x80;
  for (uint16_t i = 0; i < 0x8000; ++i) {
    if ((InByte(0x3BA) & 0x80) != first) {
      driver = HercMono, mode = HercMonoHi;
      return;
    }
  }
  driver = grNotDetected, mode = 0;
}

void SetVideoMode(uint8_t mode) {
  Registers r;
  r.ax = mode;
  dos::Int10(r);
}

// The graphics controller's data rotate functions: 0 replace, 0x08 and,
// 0x10 or, 0x18 xor.
uint8_t RotateFunction(uint16_t bitBlt) {
  return bitBlt == XORPut ? 0x18 : bitBlt == OrPut ? 0x10 : bitBlt == AndPut ? 0x08 : 0;
}

}  // namespace

void machine::DetectAdapter(int16_t& Driver, int16_t& Mode) { Detect(Driver, Mode); }

bool machine::EnterGraphicsMode() {
  uint8_t before = dos::CurrentVideoMode();
  // Mode 10h clears the planes and loads the default palette.
  SetVideoMode(0x10);
  if (dos::CurrentVideoMode() != 0x10) return false;
  ResetControllers();
  dos::TheMachine.modeBefore = before;
  return true;
}

void machine::LeaveGraphicsMode() { SetVideoMode(dos::TheMachine.modeBefore); }

uint8_t* machine::GraphicsPixels() { return nullptr; }

void machine::ReadRow(int X, int Y, int Count, uint8_t* Colours) {
  for (int i = 0; i < Count; ++i) Colours[i] = ReadPixel(X + i, Y);
}

void machine::CombineRow(int X, int Y, int Count, const uint8_t* Colours, uint16_t BitBlt) {
  uint8_t function = RotateFunction(BitBlt);
  for (int i = 0; i < Count; ++i) {
    uint8_t colour = BitBlt == NotPut ? static_cast<uint8_t>(~Colours[i] & 15) : Colours[i];
    WritePixel(X + i, Y, colour, function);
  }
}

void machine::PlotPixel(int X, int Y, uint8_t Colour) { WritePixel(X, Y, Colour, 0); }
