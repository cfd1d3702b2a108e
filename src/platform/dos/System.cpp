// The machine's start and end, Ctrl-Break, the heap and standard output.
#include "platform/Machine.h"
#include "platform/dos/Bios.h"

// From the start-up code: the Ctrl-Break handlers and their flag.
extern "C" volatile uint8_t BreakPending;
extern "C" void BreakHandler();
extern "C" void ControlCHandler();
// From the linker script: the free space between the data and the stack.
extern "C" char __heap_start[];
extern "C" char __heap_end[];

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

void machine::WriteStandardOutput(const char* Bytes, uint16_t Count) {
  dos::Registers r;
  r.ax = 0x4000;
  r.bx = 1;
  r.cx = Count;
  r.dx = dos::OffsetOf(Bytes);
  dos::Int21(r);
}

void machine::EndProcess(uint16_t ExitCode) {
  dos::RestoreVectors();
  asm volatile("int $0x21" : : "a"(static_cast<uint16_t>(0x4C00 | (ExitCode & 0xFF))) : "memory");
  __builtin_unreachable();
}

void* machine::Allocate(uint16_t Size) {
  // Blocks live until the process ends; word-aligned, as the runtime's are.
  uint32_t capacity = static_cast<uint32_t>(__heap_end - __heap_start);
  uint32_t rounded = (static_cast<uint32_t>(Size) + 1u) & ~1u;
  if (capacity - dos::TheMachine.heapUsed < rounded) return nullptr;
  void* block = __heap_start + dos::TheMachine.heapUsed;
  dos::TheMachine.heapUsed += rounded;
  return block;
}
