// The heap and the end of the process.
#include "platform/Machine.h"
#include "platform/dos/Bios.h"

// From the linker script: the free space between the data and the stack.
extern "C" char __heap_start[];
extern "C" char __heap_end[];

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
