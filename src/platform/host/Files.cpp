// Record files over the host's files.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/FileSteps.h"
#include "platform/System.h"
#include "platform/host/Machine.h"
#include "platform/host/ServedFile.h"

namespace {

constexpr uint16_t kFileNotFound = 2;
constexpr uint16_t kPathNotFound = 3;
constexpr uint16_t kTooManyOpenFiles = 4;

// Maps the host's error to a DOS-style code; an errno without a case of its own is reported as
// access denied.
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

std::string NameOf(const RecordFile& f) { return std::string(f.Name.Chars, f.Name.Length); }

}  // namespace

void Reset(RecordFile& F, uint16_t RecSize) {
  if (FileStepsSkipped()) return;
  // A file still open is closed first, or its descriptor would leak when Handle is overwritten.
  if (F.Handle >= 0) Close(F);
  int access = FileMode == 0 ? O_RDONLY : FileMode == 1 ? O_WRONLY : O_RDWR;
  std::string path = host::HostPathFor(NameOf(F));  // test.SCF may be served
  // Not blocking, so that a FIFO without a writer cannot hold the open up.
  int fd = ::open(path.c_str(), access | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return FileStepFailed(CodeForErrno(errno));
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    // Directories, FIFOs and devices hold no records.
    ::close(fd);
    return FileStepFailed(kAccessDenied);
  }
  // O_NONBLOCK was wanted only for the open; the reads that follow should block as usual.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  F.Handle = fd;
  F.RecSize = RecSize;
}

// Answers true on failure as well, so a loop that reads until Eof ends. A cut-short last record is
// not the end: with 300 bytes and records of 128, two reads leave the position at 256 and Eof is
// still false.
bool Eof(RecordFile& F) {
  if (!FileStepMayRun(F)) return true;
  struct stat info {};
  off_t position = lseek(F.Handle, 0, SEEK_CUR);
  if (position < 0 || fstat(F.Handle, &info) != 0) {
    FileStepFailed(CodeForErrno(errno));
    return true;
  }
  return position >= info.st_size;
}

void Read(RecordFile& F, void* Record) {
  if (!FileStepMayRun(F)) return;
  auto* out = static_cast<char*>(Record);
  size_t done = 0;
  // Collects a whole record from partial reads. If 100 bytes remain of a 128-byte record, they are
  // copied into Record, then the next read returns 0 and the step fails with kReadPastEnd.
  while (done < F.RecSize) {
    ssize_t n = ::read(F.Handle, out + done, F.RecSize - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return FileStepFailed(CodeForErrno(errno));
    if (n == 0) return FileStepFailed(kReadPastEnd);
    done += static_cast<size_t>(n);
  }
}

void Close(RecordFile& F) {
  if (!FileStepMayRun(F)) return;
  ::close(F.Handle);
  // A negative handle marks the file as closed, which is what Reset tests before it opens again.
  F.Handle = -1;
}
