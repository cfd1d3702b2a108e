#include "LockedFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "Output.h"
#include "SpriteFile.h"
#include "platform/host/files/InputFile.h"
#include "platform/host/files/Quoted.h"

namespace scftool {
namespace {

// Another run that replaces the file between this one's open and its lock
// sends this one round again, to the new file; past this many rounds it
// gives up.
constexpr int kChangeRounds = 50;
// How long another program may hold the lock before this one gives up.
constexpr int kLockWaitMilliseconds = 10000;

}  // namespace

bool LockExclusively(int fd) {
  for (int waited = 0; waited < kLockWaitMilliseconds; ++waited) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno != EWOULDBLOCK && errno != EINTR) return false;
    usleep(1000);
  }
  errno = EWOULDBLOCK;
  return false;
}

ChangeResult ChangeFileLocked(const std::string& path, const FileChange& change,
                              const std::string& untouched, std::string& error) {
  std::string replacement;
  for (int round = 0; round < kChangeRounds; ++round) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
      if (!change(nullptr, replacement, error)) return ChangeResult::kRefused;
      // Made only where nothing is yet; a file made meanwhile by another run
      // is read in the next round.
      host::OutputResult made = host::WriteOutputFile(path, replacement, false, error);
      if (made == host::OutputResult::kWritten) return ChangeResult::kWritten;
      if (made == host::OutputResult::kFailed) return ChangeResult::kFailed;
      continue;
    }
    if (fd < 0) {
      if (errno == ELOOP && !MayWrite(path, true, error)) return ChangeResult::kFailed;
      error = host::Quoted(path) + ": " + std::strerror(errno);
      return ChangeResult::kFailed;
    }
    struct stat held {
    }, there{};
    if (fstat(fd, &held) != 0 || !S_ISREG(held.st_mode)) {
      ::close(fd);
      if (MayWrite(path, true, error)) error = host::Quoted(path) + ": not a regular file";
      return ChangeResult::kFailed;
    }
    if (!LockExclusively(fd)) {
      std::string why =
          errno == EWOULDBLOCK ? "another program holds its lock" : std::strerror(errno);
      ::close(fd);
      error = host::Quoted(path) + ": " + why + "; " + untouched;
      return ChangeResult::kFailed;
    }
    if (lstat(path.c_str(), &there) != 0 || there.st_dev != held.st_dev ||
        there.st_ino != held.st_ino) {
      ::close(fd);  // replaced while this run waited: the next round reads the new one
      continue;
    }
    std::string present;
    ChangeResult result = ChangeResult::kFailed;
    if (host::ReadOpenInputFile(fd, path, kLargestSpriteFile, present, error)) {
      if (!change(&present, replacement, error)) {
        result = ChangeResult::kRefused;
      } else if (WriteOutputFile(path, replacement, true, error)) {
        result = ChangeResult::kWritten;
      }
    }
    ::close(fd);  // the lock goes only now, after the rename
    return result;
  }
  error = host::Quoted(path) +
          " was replaced by other runs every time this one was about to change it; " + untouched;
  return ChangeResult::kFailed;
}

}  // namespace scftool
