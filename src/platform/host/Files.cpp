// Record files over the host's files.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/System.h"
#include "platform/host/Machine.h"

uint8_t FileMode = 2;

namespace {

constexpr uint16_t kFileNotFound = 2;
constexpr uint16_t kPathNotFound = 3;
constexpr uint16_t kTooManyOpenFiles = 4;
constexpr uint16_t kAccessDenied = 5;
constexpr uint16_t kReadPastEnd = 100;
constexpr uint16_t kFileNotOpen = 103;

bool g_ioChecks = true;
uint16_t g_ioResult = 0;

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

// A step fails: stop now, or keep the code for IOResult.
void Fail(uint16_t code) {
  if (g_ioChecks) host::RuntimeErrorStop(code);
  g_ioResult = code;
}

// While a code waits for IOResult, further steps do nothing.
bool Skipped() { return !g_ioChecks && g_ioResult != 0; }

std::string NameOf(const RecordFile& f) { return std::string(f.Name.Chars, f.Name.Length); }

}  // namespace

void SetIOChecks(bool On) { g_ioChecks = On; }

uint16_t IOResult() {
  uint16_t code = g_ioResult;
  g_ioResult = 0;
  return code;
}

void Assign(RecordFile& F, const PString& Name) {
  F.Handle = -1;
  F.RecSize = 128;
  F.Name = Name;  // the whole name, all 255 characters of it
}

void Reset(RecordFile& F, uint16_t RecSize) {
  if (Skipped()) return;
  if (F.Handle >= 0) Close(F);
  int access = FileMode == 0 ? O_RDONLY : FileMode == 1 ? O_WRONLY : O_RDWR;
  // Not blocking, so that a FIFO without a writer cannot hold the open up.
  int fd = ::open(NameOf(F).c_str(), access | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return Fail(CodeForErrno(errno));
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    // Directories, FIFOs and devices hold no records.
    ::close(fd);
    return Fail(kAccessDenied);
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  F.Handle = fd;
  F.RecSize = RecSize;
}

bool Eof(RecordFile& F) {
  if (Skipped()) return true;
  if (F.Handle < 0) {
    Fail(kFileNotOpen);
    return true;
  }
  struct stat info {};
  off_t position = lseek(F.Handle, 0, SEEK_CUR);
  if (position < 0 || fstat(F.Handle, &info) != 0) {
    Fail(CodeForErrno(errno));
    return true;
  }
  return position >= info.st_size;
}

void Read(RecordFile& F, void* Record) {
  if (Skipped()) return;
  if (F.Handle < 0) return Fail(kFileNotOpen);
  auto* out = static_cast<char*>(Record);
  size_t done = 0;
  while (done < F.RecSize) {
    ssize_t n = ::read(F.Handle, out + done, F.RecSize - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Fail(CodeForErrno(errno));
    if (n == 0) return Fail(kReadPastEnd);
    done += static_cast<size_t>(n);
  }
}

void Close(RecordFile& F) {
  if (Skipped()) return;
  if (F.Handle < 0) return Fail(kFileNotOpen);
  ::close(F.Handle);
  F.Handle = -1;
}
