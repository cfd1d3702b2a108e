// The run-time services that are not files: ending, heap, characters, maths.
#include "platform/System.h"

#include <cmath>
#include <cstdlib>

#include "platform/Math.h"
#include "platform/host/Machine.h"

void Halt(uint16_t ExitCode) { host::EndProcess(ExitCode); }

void RunError(uint16_t ErrorCode) { host::RuntimeErrorStop(ErrorCode); }

void GetMem(void*& P, uint16_t Size) {
  constexpr uint16_t kHeapOverflow = 203;
  host::Machine& m = host::TheMachine();
  const auto& limit = m.settings.heapLimit;
  if (limit && (*limit < m.heapUsed || *limit - m.heapUsed < Size)) {
    host::RuntimeErrorStop(kHeapOverflow);
  }
  // Blocks live until the process ends, as on the PC.
  P = std::malloc(Size == 0 ? 1 : Size);
  if (P == nullptr) host::RuntimeErrorStop(kHeapOverflow);
  m.heapUsed += Size;
}

char UpCase(char C) { return (C >= 'a' && C <= 'z') ? static_cast<char>(C - 'a' + 'A') : C; }

double Sin(double X) { return std::sin(X); }
double Cos(double X) { return std::cos(X); }
