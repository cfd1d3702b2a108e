// The machine's keyboard through the keyboard BIOS, and Ctrl-Break from the
// start-up code's handlers.
#include "platform/Machine.h"
#include "platform/dos/Bios.h"

// From the start-up code: set by the Ctrl-Break handlers.
extern "C" volatile uint8_t BreakPending;

using dos::Registers;
using machine::TypedKey;

// Snapshots are the host's; here the screen is the monitor's.
void machine::KeyWanted(const DrawnArea&) {}

machine::TypedKey machine::WaitKey() {
  Registers r;
  r.ax = 0x0000;
  dos::Int16(r);
  uint8_t character = static_cast<uint8_t>(dos::LowByte(r.ax));
  // Ctrl+C stops the program as Ctrl-Break does, which leaves a 0000 key
  // behind it.
  if (character == 3) return {TypedKey::Kind::Break, 0};
  if (character == 0) return {TypedKey::Kind::Extended, static_cast<uint8_t>(dos::HighByte(r.ax))};
  return {TypedKey::Kind::Character, character};
}

bool machine::TakeBreak() {
  if (!BreakPending) return false;
  BreakPending = 0;
  return true;
}

void machine::DropTypedKeys() {
  for (;;) {
    uint16_t ax = 0x0100;
    bool empty;
    asm volatile("push %%bp\n\tint $0x16\n\tpop %%bp" : "+a"(ax), "=@ccz"(empty)::"memory");
    if (empty) break;
    dos::Registers r;
    dos::Int16(r);  // function 0: takes the key
  }
}
