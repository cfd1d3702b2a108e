// The run-time services that are not files: start and end, Ctrl-Break, the
// heap, characters, maths, and what the compiler calls by itself.
#include "platform/System.h"

#include "app/Program.h"
#include "platform/Crt.h"
#include "platform/Math.h"
#include "platform/dos/Bios.h"

// From the start-up code: the Ctrl-Break handlers and their flag.
extern "C" volatile uint8_t BreakPending;
extern "C" void BreakHandler();
extern "C" void ControlCHandler();
// From the linker script: the free space between the data and the stack.
extern "C" char __heap_start[];
extern "C" char __heap_end[];

namespace dos {

uint8_t StartAttribute = 0x07;

namespace {

uint32_t g_heapUsed = 0;  // bytes handed out from __heap_start

constexpr uint8_t kBiosBreakVector = 0x1B;
constexpr uint8_t kDosBreakVector = 0x23;

uint16_t g_savedBreakVector[2];
bool g_vectorsSet = false;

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

void WriteStandardOutput(const char* text, uint16_t length) {
  Registers r;
  r.ax = 0x4000;
  r.bx = 1;
  r.cx = length;
  r.dx = OffsetOf(text);
  Int21(r);
}

}  // namespace

void InstallVectors() {
  g_savedBreakVector[0] = PeekWord(0, kBiosBreakVector * 4);
  g_savedBreakVector[1] = PeekWord(0, kBiosBreakVector * 4 + 2);
  g_vectorsSet = true;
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
  StartAttribute = static_cast<uint8_t>(HighByte(r.ax) & 0x7F);
}

void RestoreVectors() {
  if (!g_vectorsSet) return;
  SetVector(kBiosBreakVector, g_savedBreakVector[0], g_savedBreakVector[1]);
  g_vectorsSet = false;
}

void NoteBreak() { BreakPending = 1; }

void CheckBreak() {
  if (!BreakPending) return;
  BreakPending = 0;
  for (;;) {  // the keys typed before the break go with it
    uint16_t ax = 0x0100;
    bool empty;
    asm volatile("push %%bp\n\tint $0x16\n\tpop %%bp" : "+a"(ax), "=@ccz"(empty)::"memory");
    if (empty) break;
    Registers r;
    Int16(r);  // function 0: takes the key
  }
  Write(Str("^C"));
  WriteLn();
  Halt(255);
}

void RuntimeErrorStop(uint16_t Code) {
  // "Runtime error NNN at 0000:0000." The code location is not tracked.
  char line[] = "Runtime error 000 at 0000:0000.\r\n";
  line[14] = static_cast<char>('0' + Code / 100 % 10);
  line[15] = static_cast<char>('0' + Code / 10 % 10);
  line[16] = static_cast<char>('0' + Code % 10);
  WriteStandardOutput(line, sizeof line - 1);
  Halt(Code);
}

}  // namespace dos

void RunError(uint16_t ErrorCode) { dos::RuntimeErrorStop(ErrorCode); }

void Halt(uint16_t ExitCode) {
  dos::RestoreVectors();
  asm volatile("int $0x21" : : "a"(static_cast<uint16_t>(0x4C00 | (ExitCode & 0xFF))) : "memory");
  __builtin_unreachable();
}

void GetMem(void*& P, uint16_t Size) {
  constexpr uint16_t kHeapOverflow = 203;
  // Blocks live until the process ends; word-aligned, as the runtime's are.
  uint32_t capacity = static_cast<uint32_t>(__heap_end - __heap_start);
  uint32_t rounded = (static_cast<uint32_t>(Size) + 1u) & ~1u;
  if (capacity - dos::g_heapUsed < rounded) dos::RuntimeErrorStop(kHeapOverflow);
  P = __heap_start + dos::g_heapUsed;
  dos::g_heapUsed += rounded;
}

char UpCase(char C) { return (C >= 'a' && C <= 'z') ? static_cast<char>(C - 'a' + 'A') : C; }

double Sin(double X) {
  double result;
  asm("fsin" : "=t"(result) : "0"(X));
  return result;
}

double Cos(double X) {
  double result;
  asm("fcos" : "=t"(result) : "0"(X));
  return result;
}

// The program's entry, called by the start-up code with the segment set up.
extern "C" [[noreturn]] void DosMain() {
  dos::ReadStartAttribute();
  dos::InstallVectors();
  ScfviewMain();
}
