#include "platform/host/files/OutputFile.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "platform/host/files/Quoted.h"

namespace host {
namespace {

void (*g_placingHook)() = nullptr;

enum class RenameHow { kExchange, kNoReplace };

// Linux's renameat2 within one folder; EINVAL where the C library (the web
// page's) or the file system has no such rename.
int RenameIn(int folder, const char* from, const char* to, RenameHow how) {
#ifdef RENAME_EXCHANGE
  return renameat2(folder, from, folder, to,
                   how == RenameHow::kExchange ? RENAME_EXCHANGE : RENAME_NOREPLACE);
#else
  (void)folder, (void)from, (void)to, (void)how;
  errno = EINVAL;
  return -1;
#endif
}

// Signals that would end the process are held back while a temporary file
// has a name in the folder, and come once it is gone: a SIGTERM or SIGHUP
// then cannot leave it behind. Faults are never held, as they cannot wait.
class SignalHold {
 public:
  SignalHold() = default;
  SignalHold(const SignalHold&) = delete;
  SignalHold& operator=(const SignalHold&) = delete;
  ~SignalHold() {
    if (held_) pthread_sigmask(SIG_SETMASK, &before_, nullptr);
  }
  void Hold() {
    if (held_) return;
    sigset_t all;
    sigfillset(&all);
    for (int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT}) {
      sigdelset(&all, fault);
    }
    held_ = pthread_sigmask(SIG_BLOCK, &all, &before_) == 0;
  }

 private:
  sigset_t before_{};
  bool held_ = false;
};

// One file on its way to its path.
struct PendingFile {
  std::string path;  // as the user gave it
  std::string base;  // its name in the folder
  int folder = -1;   // the folder, held so that every step acts in the same one
  int fd = -1;
  std::string hiddenName;  // the temporary file's name in the folder; empty while it has none
  bool placed = false;     // it took the path where nothing was
  bool swapped = false;    // it changed places with the old file, now under hiddenName
  SignalHold* signals = nullptr;  // held before the temporary file takes a name
};

std::string Reason(const std::string& path) { return Quoted(path) + ": " + std::strerror(errno); }

std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

mode_t NewFileMode() {
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// Short, so that a name of 255 bytes, the most a folder entry holds, can
// still be written.
std::string HiddenName() {
  static unsigned counter = 0;
  uint32_t random = 0;
  if (getrandom(&random, sizeof random, GRND_NONBLOCK) != sizeof random) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    random = static_cast<uint32_t>(now.tv_nsec) ^ static_cast<uint32_t>(getpid()) << 12;
  }
  random += ++counter * 2654435761u;
  char name[32];
  std::snprintf(name, sizeof name, ".scfview-%08x.tmp", random);
  return name;
}

constexpr int kNameTries = 100;

// Files without a name need /proc to be given one later without privileges.
bool CanLinkUnnamed() { return access("/proc/self/fd", X_OK) == 0; }

std::string ProcPathOf(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

bool MakeTemporary(PendingFile& file, std::string& error) {
  if (CanLinkUnnamed()) {
    file.fd = openat(file.folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (file.fd >= 0) return true;
    // Other errors are the folder's, and a named file would meet them too.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
      return error = Reason(file.path), false;
  }
  file.signals->Hold();
  for (int tries = 0; tries < kNameTries; ++tries) {
    std::string name = HiddenName();
    // Exclusive and not through a link: a name planted in the folder fails.
    file.fd = openat(file.folder, name.c_str(),
                     O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (file.fd >= 0) {
      file.hiddenName = name;
      return true;
    }
    if (errno != EEXIST) break;
  }
  error = Reason(file.path);
  return false;
}

// Whether what is at the name in the folder may be written; old describes
// it when exists is set.
OutputResult CheckTarget(int folder, const std::string& base, const std::string& path, bool replace,
                         struct stat& old, bool& exists, std::string& error) {
  exists = !base.empty() && fstatat(folder, base.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
  if (!exists && !base.empty() && errno != ENOENT) {
    return error = Reason(path), OutputResult::kFailed;
  }
  std::string named = Quoted(path);
  if (path.empty()) return error = "an empty output name names no file", OutputResult::kFailed;
  if (base.empty() || (exists && S_ISDIR(old.st_mode))) {
    return error = named + " is a folder", OutputResult::kFailed;
  }
  if (!exists) return OutputResult::kWritten;
  if (S_ISLNK(old.st_mode)) {
    error = named + " is a symbolic link; it is left as it is (write to the file it names)";
    return OutputResult::kFailed;
  }
  if (!S_ISREG(old.st_mode)) return error = named + " is not a regular file", OutputResult::kFailed;
  if (!replace) return error = named + " exists", OutputResult::kExists;
  if ((old.st_mode & 0222) == 0) {
    // Marked read-only: a rename would replace it all the same.
    return error = named + " is read-only; it is left as it is", OutputResult::kFailed;
  }
  if (old.st_nlink > 1) {
    error = named + " has " + std::to_string(old.st_nlink) +
            " hard links; replacing it would cut them apart, so it is left as it is";
    return OutputResult::kFailed;
  }
  return OutputResult::kWritten;
}

// The folder by its path, or a copy of the one the caller holds.
bool OpenFolder(PendingFile& file, int heldFolder, std::string& error) {
  file.base = BaseOf(file.path);
  if (heldFolder >= 0) {
    file.folder = fcntl(heldFolder, F_DUPFD_CLOEXEC, 0);
    if (file.folder < 0) error = Reason(file.path);
    return file.folder >= 0;
  }
  std::string folder = FolderOf(file.path);
  file.folder = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (file.folder < 0) error = Reason(folder);
  return file.folder >= 0;
}

// Checks what is at the path and makes the temporary file with the mode and
// owner the result is to have.
OutputResult Prepare(PendingFile& file, int heldFolder, bool replace, std::string& error) {
  if (!OpenFolder(file, heldFolder, error)) return OutputResult::kFailed;
  struct stat old {};
  bool exists = false;
  OutputResult checked =
      CheckTarget(file.folder, file.base, file.path, replace, old, exists, error);
  if (checked != OutputResult::kWritten) return checked;
  if (!MakeTemporary(file, error)) return OutputResult::kFailed;
  if (exists && (old.st_uid != geteuid() || old.st_gid != getegid())) {
    // As root, or to a group of the writer's; else the writer owns it.
    if (fchown(file.fd, old.st_uid, old.st_gid) != 0) (void)!fchown(file.fd, -1, old.st_gid);
  }
  // Only the permission bits: a set-ID bit on a file the writer now owns
  // would hand the writer's rights to whoever runs it.
  mode_t mode = exists ? old.st_mode & 0777 : NewFileMode();
  if (fchmod(file.fd, mode) != 0) return error = Reason(file.path), OutputResult::kFailed;
  return OutputResult::kWritten;
}

bool WriteAll(int fd, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// The first length bytes of the file from, to the end of fd.
bool CopyPrefix(int from, uint64_t length, int fd) {
  char block[65536];
  for (uint64_t done = 0; done < length;) {
    size_t want = static_cast<size_t>(std::min<uint64_t>(sizeof block, length - done));
    ssize_t n = ::pread(from, block, want, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) errno = 0;  // the file shrank since it was measured
    if (n <= 0 || !WriteAll(fd, std::string_view(block, static_cast<size_t>(n)))) return false;
    done += static_cast<uint64_t>(n);
  }
  return true;
}

bool Fill(PendingFile& file, const OutputBytes& output, std::string& error) {
  bool copied =
      output.prefixFrom < 0 || CopyPrefix(output.prefixFrom, output.prefixLength, file.fd);
  if (copied && WriteAll(file.fd, output.bytes) && fsync(file.fd) == 0) return true;
  error = !copied && errno == 0 ? Quoted(file.path) + ": the file changed while it was read"
                                : Reason(file.path);
  return false;
}

// Gives a file without a name a hidden one, for the rename that replaces.
bool NameUnnamed(PendingFile& file, std::string& error) {
  if (!file.hiddenName.empty()) return true;
  file.signals->Hold();
  std::string proc = ProcPathOf(file.fd);
  for (int tries = 0; tries < kNameTries; ++tries) {
    std::string name = HiddenName();
    if (linkat(AT_FDCWD, proc.c_str(), file.folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      file.hiddenName = name;
      return true;
    }
    if (errno != EEXIST) break;
  }
  error = Reason(file.path);
  return false;
}

// Where nothing may be replaced, a link is made only where nothing is yet,
// so nothing can be replaced between a check and the move.
OutputResult PlaceNew(PendingFile& file, std::string& error) {
  std::string named = Quoted(file.path);
  const char* base = file.base.c_str();
  int linked =
      file.hiddenName.empty()
          ? linkat(AT_FDCWD, ProcPathOf(file.fd).c_str(), file.folder, base, AT_SYMLINK_FOLLOW)
          : linkat(file.folder, file.hiddenName.c_str(), file.folder, base, 0);
  if (linked == 0) {
    if (!file.hiddenName.empty()) unlinkat(file.folder, file.hiddenName.c_str(), 0);
    file.hiddenName.clear();
    return OutputResult::kWritten;
  }
  if (errno == EEXIST) return error = named + " exists", OutputResult::kExists;
  // File systems without hard links: check, then move.
  if (!file.hiddenName.empty() &&
      (errno == EPERM || errno == ENOTSUP || errno == EOPNOTSUPP || errno == EMLINK)) {
    struct stat info {};
    if (fstatat(file.folder, base, &info, AT_SYMLINK_NOFOLLOW) == 0) {
      return error = named + " exists", OutputResult::kExists;
    }
    if (renameat(file.folder, file.hiddenName.c_str(), file.folder, base) == 0) {
      file.hiddenName.clear();
      return OutputResult::kWritten;
    }
  }
  error = Reason(file.path);
  return OutputResult::kFailed;
}

// Where the old file may be replaced, the new one changes places with it in
// one step, so that the old file is still there, under the hidden name, to
// be put back if a later file of the set cannot take its path. What was
// swapped out must be what was checked: a folder or a link put at the path
// since then goes back.
OutputResult Swap(PendingFile& file, std::string& error) {
  const char* hidden = file.hiddenName.c_str();
  const char* base = file.base.c_str();
  for (int tries = 0; tries < 2; ++tries) {
    if (RenameIn(file.folder, hidden, base, RenameHow::kExchange) == 0) {
      struct stat old {};
      bool exists = false;
      if (CheckTarget(file.folder, file.hiddenName, file.path, true, old, exists, error) ==
          OutputResult::kWritten) {
        file.swapped = true;
        return OutputResult::kWritten;
      }
      if (RenameIn(file.folder, hidden, base, RenameHow::kExchange) != 0) {
        file.hiddenName.clear();  // what is under it now is not ours to remove
      }
      return OutputResult::kFailed;
    }
    if (errno == EINVAL) break;  // the file system cannot swap
    if (errno != ENOENT) return error = Reason(file.path), OutputResult::kFailed;
    // Nothing at the path now: the file takes it if it is still free.
    if (RenameIn(file.folder, hidden, base, RenameHow::kNoReplace) == 0) {
      file.hiddenName.clear();
      file.placed = true;
      return OutputResult::kWritten;
    }
    if (errno != EEXIST) break;
  }
  // A plain replacing rename, which cannot be taken back.
  if (renameat(file.folder, hidden, file.folder, base) != 0) {
    return error = Reason(file.path), OutputResult::kFailed;
  }
  file.hiddenName.clear();
  return OutputResult::kWritten;
}

OutputResult Place(PendingFile& file, bool replace, std::string& error) {
  if (replace) return Swap(file, error);
  OutputResult result = PlaceNew(file, error);
  file.placed = result == OutputResult::kWritten;
  return result;
}

// Removes what the file left: its temporary name (after a swap, the old
// file's), and, when taken back, the file it put in place if that is still
// the one it made, or the old file swapped back.
void Release(PendingFile& file, bool takeBack) {
  if (takeBack && file.swapped &&
      RenameIn(file.folder, file.hiddenName.c_str(), file.base.c_str(), RenameHow::kExchange) !=
          0) {
    file.hiddenName.clear();  // the old file stays under it rather than be lost
  }
  if (file.folder >= 0 && !file.hiddenName.empty()) {
    unlinkat(file.folder, file.hiddenName.c_str(), 0);
  }
  if (takeBack && file.placed) {
    struct stat mine {
    }, there{};
    if (fstat(file.fd, &mine) == 0 &&
        fstatat(file.folder, file.base.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0 &&
        mine.st_dev == there.st_dev && mine.st_ino == there.st_ino) {
      unlinkat(file.folder, file.base.c_str(), 0);
    }
  }
  if (file.fd >= 0) ::close(file.fd);
  if (file.folder >= 0) ::close(file.folder);
  file = PendingFile{};
}

// Every file in the folder heldFolder when it is not -1, else in its path's.
OutputResult WriteFiles(const std::vector<OutputBytes>& files, int heldFolder, bool replace,
                        std::string& error) {
  SignalHold signals;
  std::vector<PendingFile> pending(files.size());
  OutputResult result = OutputResult::kWritten;
  for (size_t k = 0; k < files.size() && result == OutputResult::kWritten; ++k) {
    pending[k].path = files[k].path;
    pending[k].signals = &signals;
    result = Prepare(pending[k], heldFolder, replace, error);
    if (result == OutputResult::kWritten && !Fill(pending[k], files[k], error)) {
      result = OutputResult::kFailed;
    }
  }
  // Every file is whole; only now does any of them take its path.
  for (size_t k = 0; k < files.size() && result == OutputResult::kWritten && replace; ++k) {
    if (!NameUnnamed(pending[k], error)) result = OutputResult::kFailed;
  }
  if (result == OutputResult::kWritten && g_placingHook != nullptr) g_placingHook();
  for (size_t k = 0; k < files.size() && result == OutputResult::kWritten; ++k) {
    result = Place(pending[k], replace, error);
  }
  bool takeBack = result != OutputResult::kWritten;
  for (PendingFile& file : pending) Release(file, takeBack);
  return result;
}

}  // namespace

OutputResult CheckOutputPath(const std::string& path, bool replace, std::string& error) {
  PendingFile file;
  file.path = path;
  OutputResult result = OutputResult::kFailed;
  if (OpenFolder(file, -1, error)) {
    struct stat old {};
    bool exists = false;
    result = CheckTarget(file.folder, file.base, path, replace, old, exists, error);
  }
  Release(file, false);
  return result;
}

OutputResult WriteOutputFiles(const std::vector<OutputBytes>& files, bool replace,
                              std::string& error) {
  return WriteFiles(files, -1, replace, error);
}

OutputResult WriteOutputFileIn(int folder, const std::string& path, const std::string& bytes,
                               bool replace, std::string& error) {
  return WriteFiles({{path, bytes}}, folder, replace, error);
}

void SetPlacingHookForTests(void (*hook)()) { g_placingHook = hook; }

OutputResult WriteOutputFile(const std::string& path, const std::string& bytes, bool replace,
                             std::string& error) {
  return WriteOutputFiles({{path, bytes}}, replace, error);
}

}  // namespace host
