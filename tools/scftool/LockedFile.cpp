#include "LockedFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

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

namespace {

// What to do with the file once it is locked (its descriptor), and where
// there is none yet (made only where nothing is; none when something came
// meanwhile, for the next round).
struct LockedChange {
  std::function<std::optional<ChangeResult>(std::string& error)> makeNew;
  std::function<ChangeResult(int fd, std::string& error)> replace;
};

// The file at path under its lock, handed to the change; a file replaced by
// another run while this one waited for the lock is taken again.
ChangeResult WithFileLocked(const std::string& path, const LockedChange& change,
                            const std::string& untouched, std::string& error) {
  for (int round = 0; round < kChangeRounds; ++round) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
      // A file made meanwhile by another run is taken in the next round.
      if (std::optional<ChangeResult> made = change.makeNew(error)) return *made;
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
      ::close(fd);  // replaced while this run waited: the next round takes the new one
      continue;
    }
    ChangeResult result = change.replace(fd, error);
    ::close(fd);  // the lock goes only now, after the rename
    return result;
  }
  error = host::Quoted(path) +
          " was replaced by other runs every time this one was about to change it; " + untouched;
  return ChangeResult::kFailed;
}

// A new file of the bytes, only where nothing is yet; none when something
// came meanwhile.
std::optional<ChangeResult> MakeNew(const std::string& path, const std::string& bytes,
                                    std::string& error) {
  host::OutputResult made = host::WriteOutputFile(path, bytes, false, error);
  if (made == host::OutputResult::kWritten) return ChangeResult::kWritten;
  if (made == host::OutputResult::kFailed) return ChangeResult::kFailed;
  return std::nullopt;
}

}  // namespace

ChangeResult ChangeFileLocked(const std::string& path, const FileChange& change,
                              const std::string& untouched, std::string& error) {
  std::string replacement;
  LockedChange locked;
  locked.makeNew = [&](std::string& failure) -> std::optional<ChangeResult> {
    if (!change(nullptr, replacement, failure)) return ChangeResult::kRefused;
    return MakeNew(path, replacement, failure);
  };
  locked.replace = [&](int fd, std::string& failure) {
    std::string present;
    if (!host::ReadOpenInputFile(fd, path, kLargestSpriteFile, present, failure)) {
      return ChangeResult::kFailed;
    }
    if (!change(&present, replacement, failure)) return ChangeResult::kRefused;
    return WriteOutputFile(path, replacement, true, failure) ? ChangeResult::kWritten
                                                             : ChangeResult::kFailed;
  };
  return WithFileLocked(path, locked, untouched, error);
}

ChangeResult AppendFileLocked(const std::string& path, const std::string& bytes,
                              const LengthCheck& fits, const std::string& untouched,
                              std::string& error) {
  LockedChange locked;
  locked.makeNew = [&](std::string& failure) -> std::optional<ChangeResult> {
    if (!fits(0, failure)) return ChangeResult::kRefused;
    return MakeNew(path, bytes, failure);
  };
  locked.replace = [&](int fd, std::string& failure) {
    struct stat info {};
    if (fstat(fd, &info) != 0) {
      failure = host::Quoted(path) + ": " + std::strerror(errno);
      return ChangeResult::kFailed;
    }
    auto length = static_cast<uint64_t>(info.st_size);
    if (!fits(length, failure)) return ChangeResult::kRefused;
    return WriteOutputSet({{path, bytes, fd, length}}, true, failure) ? ChangeResult::kWritten
                                                                      : ChangeResult::kFailed;
  };
  return WithFileLocked(path, locked, untouched, error);
}

}  // namespace scftool
