// The machine's heap and the ways its program ends.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/Machine.h"
#include "platform/host/pc/MachineState.h"

namespace host {
namespace {

EndHook g_endHook = nullptr;

}  // namespace

void SetEndHook(EndHook hook) { g_endHook = hook; }

void EndAbandoningDisplay(int exitCode, bool finalSnapshot, const char* output) {
  if (finalSnapshot) {
    SnapshotFinal();
    std::fflush(stdout);
  }
  if (Display* display = BreakListener()) display->Abandon();
  Display::WriteToStandardOutput(output, std::strlen(output));
  ::_exit(exitCode);
}

void EndRun(int exitCode) {
  MachineState& m = TheMachine();
  SnapshotFinal();
  if (m.display) m.display->Shutdown();
  if (g_endHook != nullptr) {
    std::fflush(stdout);
    g_endHook(exitCode);
  }
  std::exit(exitCode);  // which flushes standard output
}

}  // namespace host

// The machine contract's end and heap.

void machine::EndProcess(uint16_t ExitCode) { host::EndRun(ExitCode); }

void* machine::Allocate(uint16_t Size) {
  host::MachineState& m = host::TheMachine();
  const auto& limit = m.settings.heapLimit;
  if (limit && (*limit < m.heapUsed || *limit - m.heapUsed < Size)) return nullptr;
  void* block = std::malloc(Size == 0 ? 1 : Size);
  if (block == nullptr) return nullptr;
  m.heapBlocks.push_back(block);
  m.heapUsed += Size;
  return block;
}
