// The machine's state record, its interrupt vectors and the BIOS state
// read at the start.
#include "platform/Machine.h"
#include "platform/dos/Bios.h"

// From the start-up code: the Ctrl-Break handlers and their flag.
extern "C" volatile uint8_t BreakPending;
extern "C" void BreakHandler();
extern "C" void ControlCHandler();

namespace dos {

MachineState TheMachine;

namespace {

constexpr uint8_t kBiosBreakVector = 0x1B;
constexpr uint8_t kDosBreakVector = 0x23;

uint16_t CodeSegment() {
  uint16_t segment;
  asm volatile("movw %%cs, %0" : "=r"(segment));
  return segment;
}

void SetVector(uint8_t number, uint16_t offset, uint16_t segment) {
  asm volatile("cli" ::: "memory");
  PokeWord(0, static_cast<uint16_t>(number * 4), offset);
  PokeWord(0, static_cast<uint16_t>(number * 4 + 2), segment);
  asm volatile("sti" ::: "memory");
}

}  // namespace

void InstallVectors() {
  TheMachine.savedBreakVector[0] = PeekWord(0, kBiosBreakVector * 4);
  TheMachine.savedBreakVector[1] = PeekWord(0, kBiosBreakVector * 4 + 2);
  TheMachine.vectorsSet = true;
  SetVector(kBiosBreakVector, OffsetOf(reinterpret_cast<const void*>(&BreakHandler)),
            CodeSegment());
  // DOS puts its own vector back from the program's PSP when the program ends.
  SetVector(kDosBreakVector, OffsetOf(reinterpret_cast<const void*>(&ControlCHandler)),
            CodeSegment());
}

void ReadStartAttribute() {
  Registers r;
  r.ax = 0x0F00;
  Int10(r);
  r.bx &= 0xFF00;  // active page
  r.ax = 0x0800;
  Int10(r);
  TheMachine.startAttribute = static_cast<uint8_t>(HighByte(r.ax) & 0x7F);
}

void RestoreVectors() {
  if (!TheMachine.vectorsSet) return;
  SetVector(kBiosBreakVector, TheMachine.savedBreakVector[0], TheMachine.savedBreakVector[1]);
  TheMachine.vectorsSet = false;
}

void NoteBreak() { BreakPending = 1; }

uint8_t CurrentVideoMode() {
  Registers r;
  r.ax = 0x0F00;
  Int10(r);
  return static_cast<uint8_t>(LowByte(r.ax) & 0x7F);
}

}  // namespace dos
