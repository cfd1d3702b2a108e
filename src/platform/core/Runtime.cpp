// The runtime's services that are the same on every machine: ending, the
// runtime error stop, the heap's stop, characters.
#include "platform/Machine.h"
#include "platform/System.h"

namespace {

constexpr uint16_t kHeapOverflow = 203;

}  // namespace

void Halt(uint16_t ExitCode) { machine::EndProcess(ExitCode); }

void RunError(uint16_t ErrorCode) {
  // The code location is not tracked: there are no segments to name on every
  // machine, so it reads 0000:0000 everywhere.
  char line[] = "Runtime error 000 at 0000:0000.\r\n";
  line[14] = static_cast<char>('0' + ErrorCode / 100 % 10);
  line[15] = static_cast<char>('0' + ErrorCode / 10 % 10);
  line[16] = static_cast<char>('0' + ErrorCode % 10);
  machine::WriteStandardOutput(line, sizeof line - 1);
  machine::EndProcess(ErrorCode);
}

void GetMem(void*& P, uint16_t Size) {
  void* block = machine::Allocate(Size);
  if (block == nullptr) RunError(kHeapOverflow);
  P = block;
}

char UpCase(char C) { return (C >= 'a' && C <= 'z') ? static_cast<char>(C - 'a' + 'A') : C; }
