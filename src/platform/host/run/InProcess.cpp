#include "platform/host/run/InProcess.h"

#include <csetjmp>

#include "platform/host/pc/MachineState.h"

namespace host {
namespace {

std::jmp_buf g_programEnd;
volatile int g_exitCode = 0;

// The end hook: back to RunInProcess. Every way the program ends calls
// EndProcess from plain code, so nothing on the way needs unwinding.
[[noreturn]] void ReturnFromProgram(int exitCode) {
  g_exitCode = exitCode;
  std::longjmp(g_programEnd, 1);
}

}  // namespace

RunOutcome RunInProcess(const Settings& settings, std::unique_ptr<Display> display,
                        void (*body)()) {
  BootMachine(settings, std::move(display));
  RunOutcome outcome;
  SetEndHook(ReturnFromProgram);
  if (setjmp(g_programEnd) == 0) {
    body();
  } else {
    outcome.ended = true;
    outcome.exitCode = g_exitCode;
  }
  SetEndHook(nullptr);
  return outcome;
}

}  // namespace host
