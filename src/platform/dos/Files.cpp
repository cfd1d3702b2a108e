// Record files through DOS handles (int 21h).
#include "platform/FileSteps.h"
#include "platform/System.h"
#include "platform/dos/Bios.h"

namespace {

using dos::Registers;

uint16_t HandleOf(const RecordFile& f) { return static_cast<uint16_t>(f.Handle); }

// Moves the file pointer (method 0 from the start, 1 from here, 2 from the
// end) and gives the new position; false, with the code left, on failure.
bool Seek(RecordFile& f, uint8_t method, uint32_t distance, uint32_t& position) {
  Registers r;
  r.ax = static_cast<uint16_t>(0x4200 | method);
  r.bx = HandleOf(f);
  r.cx = static_cast<uint16_t>(distance >> 16);
  r.dx = static_cast<uint16_t>(distance);
  dos::Int21(r);
  if (r.carry) {
    FileStepFailed(r.ax);
    return false;
  }
  position = static_cast<uint32_t>(r.dx) << 16 | r.ax;
  return true;
}

}  // namespace

void Reset(RecordFile& F, uint16_t RecSize) {
  if (FileStepsSkipped()) return;
  if (F.Handle >= 0) Close(F);
  char name[256];
  for (uint8_t i = 0; i < F.Name.Length; ++i) name[i] = F.Name.Chars[i];
  name[F.Name.Length] = 0;
  Registers r;
  r.ax = static_cast<uint16_t>(0x3D00 | (FileMode & 3));
  r.dx = dos::OffsetOf(name);
  dos::Int21(r);
  if (r.carry) return FileStepFailed(r.ax);
  uint16_t handle = r.ax;
  // Devices (NUL, CON, ...) hold no records, and reading CON would wait.
  r = Registers{};
  r.ax = 0x4400;
  r.bx = handle;
  dos::Int21(r);
  if (r.carry || (r.dx & 0x80) != 0) {
    r = Registers{};
    r.ax = 0x3E00;
    r.bx = handle;
    dos::Int21(r);
    return FileStepFailed(kAccessDenied);
  }
  F.Handle = handle;
  F.RecSize = RecSize;
}

bool Eof(RecordFile& F) {
  if (!FileStepMayRun(F)) return true;
  uint32_t here = 0, length = 0, back = 0;
  if (!Seek(F, 1, 0, here) || !Seek(F, 2, 0, length) || !Seek(F, 0, here, back)) return true;
  return here >= length;
}

void Read(RecordFile& F, void* Record) {
  if (!FileStepMayRun(F)) return;
  Registers r;
  r.ax = 0x3F00;
  r.bx = HandleOf(F);
  r.cx = F.RecSize;
  r.dx = dos::OffsetOf(Record);
  dos::Int21(r);
  if (r.carry) return FileStepFailed(r.ax);
  if (r.ax != F.RecSize) return FileStepFailed(kReadPastEnd);
}

void Close(RecordFile& F) {
  if (!FileStepMayRun(F)) return;
  Registers r;
  r.ax = 0x3E00;
  r.bx = HandleOf(F);
  dos::Int21(r);
  F.Handle = -1;
}
