// The heap, a fixed block handed out in order and never given back, and
// the end of the process.
#include <cstdio>
#include <cstdlib>

#include "platform/Machine.h"
#include "platform/template/MachineState.h"

namespace {

// The sixteen frames take 12,000 bytes; a machine gives what it has.
constexpr uint32_t kHeapBytes = 64 * 1024;
alignas(2) unsigned char Heap[kHeapBytes];

}  // namespace

// Size bytes until the process ends, word-aligned; Size 0 gives a block
// too. Null when the heap is exhausted.
void* machine::Allocate(uint16_t Size) {
  uint32_t rounded = (static_cast<uint32_t>(Size) + 1u) & ~1u;
  uint32_t& used = template_machine::TheMachine.heapUsed;
  if (kHeapBytes - used < rounded) return nullptr;
  void* block = Heap + used;
  used += rounded;
  return block;
}

// The end of every run: what is held back flushed, what the machine changed
// outside the program given back (nothing here), the screen left as it is.
void machine::EndProcess(uint16_t ExitCode) {
  std::fflush(stdout);
  std::exit(ExitCode);
}
