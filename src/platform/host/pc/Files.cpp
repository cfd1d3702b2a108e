// The machine's record files over the host's files. Each file is read
// ahead in large blocks, so the program's record-sized reads cost no system
// call of their own; the core keeps position and length. A file opened for
// reading stays the one its name opens for the rest of the run (the loader
// opens test.SCF several times): a swap of the path between opens changes
// nothing.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "platform/IoCheck.h"
#include "platform/Machine.h"
#include "platform/host/pc/MachineState.h"
#include "platform/host/run/ServedFile.h"

namespace {

constexpr uint16_t kFileNotFound = 2;
constexpr uint16_t kPathNotFound = 3;
constexpr uint16_t kTooManyOpenFiles = 4;
constexpr size_t kReadAhead = 64 * 1024;
// A file that was opened and then cannot be read (an I/O error, or no
// descriptor left to open it again with) fails as the PC's runtime reports
// a failed read, "disk read error": the one code of a read the program's
// users know, never the system's number, which could pass for one of the
// program's own exit codes.
constexpr uint16_t kDiskReadError = 100;

uint16_t CodeForErrno(int error) {
  switch (error) {
    case ENOENT:
      return kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kPathNotFound;
    case EMFILE:
    case ENFILE:
      return kTooManyOpenFiles;
    default:
      return kAccessDenied;
  }
}

// The file held for a name opened before: the served file for test.SCF,
// else the one the name opened for reading the first time. Only for
// reading: the files are held read-only.
const host::HeldDescriptor* HeldFileFor(const std::string& programName, uint8_t Mode) {
  if (Mode != 0) return nullptr;
  host::MachineState& m = host::TheMachine();
  if (host::IsServedName(programName) && m.settings.servedHandle) {
    return m.settings.servedHandle.get();
  }
  const host::SharedDescriptor* held = m.heldFiles.Find(programName);
  return held == nullptr ? nullptr : held->get();
}

}  // namespace

uint16_t machine::OpenFile(const PString& Name, uint8_t Mode, int32_t& Handle, uint32_t& Length) {
  host::MachineState& m = host::TheMachine();
  std::string programName(Name.Chars, Name.Length);
  int fd = -1;
  const host::HeldDescriptor* held = HeldFileFor(programName, Mode);
  if (held != nullptr) {
    // Its own descriptor for the file held, so that the program's close
    // leaves the one held.
    fd = fcntl(held->fd(), F_DUPFD_CLOEXEC, 0);
    if (fd < 0) return kDiskReadError;
  } else {
    // test.SCF may be a file the machine serves; else the name is found as
    // DOS finds it, case not counting.
    std::string name = host::HostPathFor(programName);
    int access = Mode == 0 ? O_RDONLY : Mode == 1 ? O_WRONLY : O_RDWR;
    // Not blocking, so that a FIFO without a writer cannot hold the open up.
    fd = ::open(name.c_str(), access | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return CodeForErrno(errno);
  }
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    // Directories, FIFOs and devices hold no records.
    ::close(fd);
    return kAccessDenied;
  }
  // O_NONBLOCK stays: it has no effect on a regular file (open(2)), and
  // taking it off would cost two more system calls at every Reset.
  if (Mode == 0 && held == nullptr) {
    int kept = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (kept >= 0) m.heldFiles[programName] = std::make_shared<const host::HeldDescriptor>(kept);
  }
  // Record positions are 32-bit, as the PC's; a larger file ends there.
  Length = info.st_size > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(info.st_size);
  Handle = fd;
  // A small file is read whole; a large one 64 KiB at a time.
  host::OpenFile& file = m.openFiles[fd];
  file = host::OpenFile{};
  file.capacity = std::clamp<size_t>(Length, 1, kReadAhead);
  return 0;
}

uint16_t machine::ReadFile(int32_t Handle, void* Bytes, uint16_t Count) {
  host::OpenFile& file = host::TheMachine().openFiles.at(Handle);
  auto* out = static_cast<char*>(Bytes);
  size_t done = 0;
  while (done < Count) {
    if (file.next == file.held) {
      if (!file.ahead) file.ahead = std::make_unique<char[]>(file.capacity);
      ssize_t n;
      do {
        n = ::pread(Handle, file.ahead.get(), file.capacity, static_cast<off_t>(file.offset));
      } while (n < 0 && errno == EINTR);
      file.held = n > 0 ? static_cast<size_t>(n) : 0;
      file.next = 0;
      file.offset += file.held;
      if (n < 0) return kDiskReadError;
      if (n == 0) return kReadPastEnd;
    }
    size_t take = std::min(file.held - file.next, static_cast<size_t>(Count) - done);
    std::memcpy(out + done, file.ahead.get() + file.next, take);
    file.next += take;
    done += take;
  }
  return 0;
}

void machine::CloseFile(int32_t Handle) {
  host::TheMachine().openFiles.erase(Handle);
  ::close(Handle);
}
