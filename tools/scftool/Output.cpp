#include "Output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace scftool {
namespace {

std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

std::string BaseOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Reason(const std::string& path) { return path + ": " + std::strerror(errno); }

bool WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

mode_t NewFileMode() {
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// Moves the finished temporary file to path, refusing to replace anything
// there unless replace is set.
bool PutInPlace(const std::string& temporary, const std::string& path, bool replace,
                std::string& error) {
  if (replace) {
    if (std::rename(temporary.c_str(), path.c_str()) == 0) return true;
    error = Reason(path);
    return false;
  }
  // A hard link is made only where nothing is yet, so no file can be
  // replaced between a check and the move.
  if (::link(temporary.c_str(), path.c_str()) == 0) {
    ::unlink(temporary.c_str());
    return true;
  }
  if (errno == EEXIST) {
    error = ExistsMessage(path);
    return false;
  }
  // File systems without hard links: check, then move.
  if (errno == EPERM || errno == ENOTSUP || errno == EOPNOTSUPP || errno == EMLINK) {
    struct stat info {};
    if (lstat(path.c_str(), &info) == 0) {
      error = ExistsMessage(path);
      return false;
    }
    if (std::rename(temporary.c_str(), path.c_str()) == 0) return true;
  }
  error = Reason(path);
  return false;
}

}  // namespace

std::string ExistsMessage(const std::string& path) { return path + " exists; --force replaces it"; }

bool WriteOutputFile(const std::string& path, const std::string& bytes, bool replace,
                     std::string& error) {
  std::string pattern = FolderOf(path) + "." + BaseOf(path) + ".XXXXXX";
  int fd = mkstemp(pattern.data());
  if (fd < 0) {
    error = Reason(FolderOf(path).empty() ? "." : FolderOf(path));
    return false;
  }
  const std::string& temporary = pattern;
  struct stat old {};
  bool replacing = replace && stat(path.c_str(), &old) == 0;
  if (replacing && S_ISREG(old.st_mode) && (old.st_mode & 0222) == 0) {
    // Marked read-only: the rename would replace it all the same.
    ::close(fd);
    ::unlink(temporary.c_str());
    error = path + " is read-only; it is left as it is";
    return false;
  }
  mode_t mode = replacing ? old.st_mode & 07777 : NewFileMode();
  bool ok = fchmod(fd, mode) == 0 && WriteAll(fd, bytes) && fsync(fd) == 0;
  if (!ok) error = Reason(path);
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = Reason(path);
  }
  if (ok) ok = PutInPlace(temporary, path, replace, error);
  if (!ok) ::unlink(temporary.c_str());
  return ok;
}

}  // namespace scftool
