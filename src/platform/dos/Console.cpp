// The machine's text console through the video BIOS, and standard output
// through DOS.
#include "platform/Machine.h"
#include "platform/dos/Bios.h"

namespace {

using dos::Registers;

constexpr uint8_t kColumns = 80;
constexpr uint8_t kRows = 25;

// Scrolls the whole screen up by lines (0: clears it) in the text colour.
void ScrollUp(uint8_t lines) {
  Registers r;
  r.ax = static_cast<uint16_t>(0x0600 | lines);
  r.bx = static_cast<uint16_t>(dos::TheMachine.startAttribute << 8);
  r.cx = 0;
  r.dx = static_cast<uint16_t>((kRows - 1) << 8 | (kColumns - 1));
  dos::Int10(r);
}

void SetCursor(uint8_t row, uint8_t column) {
  Registers r;
  r.ax = 0x0200;
  r.dx = static_cast<uint16_t>(row << 8 | column);
  dos::Int10(r);
}

// The console is the text screen. In a graphics mode its characters go to
// text memory the adapter does not show, as with a direct-video console:
// the picture stays as it is.
bool InTextMode() {
  uint8_t mode = dos::CurrentVideoMode();
  return mode <= 3 || mode == 7;
}

}  // namespace

void machine::EnterTextMode() {
  Registers r;
  r.ax = 0x0003;
  dos::Int10(r);
  // The mode switch clears in grey on black; the console's own colour it is.
  ScrollUp(0);
  SetCursor(0, 0);
}

void machine::TextCursor(int& Row, int& Column) {
  Registers r;
  r.ax = 0x0300;
  dos::Int10(r);
  Row = dos::HighByte(r.dx);
  Column = dos::LowByte(r.dx);
}

void machine::PutCell(int Row, int Column, uint8_t Character) {
  if (!InTextMode()) return;
  SetCursor(static_cast<uint8_t>(Row), static_cast<uint8_t>(Column));
  Registers r;
  r.ax = static_cast<uint16_t>(0x0900 | Character);
  r.bx = dos::TheMachine.startAttribute;
  r.cx = 1;
  dos::Int10(r);
}

void machine::ScrollTextUp() {
  if (InTextMode()) ScrollUp(1);
}

void machine::MoveCursor(int Row, int Column) {
  if (InTextMode()) SetCursor(static_cast<uint8_t>(Row), static_cast<uint8_t>(Column));
}

// The console is the screen alone.
void machine::EchoConsole(const char*, uint16_t) {}

void machine::WriteStandardOutput(const char* Bytes, uint16_t Count) {
  dos::Registers r;
  r.ax = 0x4000;
  r.bx = 1;
  r.cx = Count;
  r.dx = dos::OffsetOf(Bytes);
  dos::Int21(r);
}
