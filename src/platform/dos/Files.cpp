// The machine's record files through DOS handles (int 21h).
#include "platform/IoCheck.h"
#include "platform/Machine.h"
#include "platform/dos/Bios.h"

namespace {

using dos::Registers;

void CloseHandle(uint16_t handle) {
  Registers r;
  r.ax = 0x3E00;
  r.bx = handle;
  dos::Int21(r);
}

// Moves the file pointer (method 0 from the start, 2 from the end) and
// gives the new position; the code on failure, else 0.
uint16_t Seek(uint16_t handle, uint8_t method, uint32_t& position) {
  Registers r;
  r.ax = static_cast<uint16_t>(0x4200 | method);
  r.bx = handle;
  dos::Int21(r);
  if (r.carry) return r.ax;
  position = static_cast<uint32_t>(r.dx) << 16 | r.ax;
  return 0;
}

}  // namespace

uint16_t machine::OpenFile(const PString& Name, uint8_t Mode, int32_t& Handle, uint32_t& Length) {
  char name[256];
  for (uint8_t i = 0; i < Name.Length; ++i) name[i] = Name.Chars[i];
  name[Name.Length] = 0;
  Registers r;
  r.ax = static_cast<uint16_t>(0x3D00 | (Mode & 3));
  r.dx = dos::OffsetOf(name);
  dos::Int21(r);
  if (r.carry) return r.ax;
  uint16_t handle = r.ax;
  // Devices (NUL, CON, ...) hold no records, and reading CON would wait.
  r = Registers{};
  r.ax = 0x4400;
  r.bx = handle;
  dos::Int21(r);
  if (r.carry || (r.dx & 0x80) != 0) {
    CloseHandle(handle);
    return kAccessDenied;
  }
  uint32_t start = 0;
  uint16_t code = Seek(handle, 2, Length);
  if (code == 0) code = Seek(handle, 0, start);
  if (code != 0) {
    CloseHandle(handle);
    return code;
  }
  Handle = handle;
  return 0;
}

uint16_t machine::ReadFile(int32_t Handle, void* Bytes, uint16_t Count) {
  Registers r;
  r.ax = 0x3F00;
  r.bx = static_cast<uint16_t>(Handle);
  r.cx = Count;
  r.dx = dos::OffsetOf(Bytes);
  dos::Int21(r);
  if (r.carry) return r.ax;
  return r.ax == Count ? 0 : kReadPastEnd;
}

void machine::CloseFile(int32_t Handle) { CloseHandle(static_cast<uint16_t>(Handle)); }
