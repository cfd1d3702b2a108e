#include "platform/host/files/InputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/host/files/Quoted.h"

namespace host {
namespace {

std::string TooLarge(const std::string& path, size_t maxBytes) {
  return Quoted(path) + ": more than " + std::to_string(maxBytes) + " bytes, too large";
}

}  // namespace

bool ReadOpenInputFile(int fd, const std::string& path, size_t maxBytes, std::string& bytes,
                       std::string& error) {
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    error = Quoted(path) + ": not a regular file";
    return false;
  }
  bytes.clear();
  if (info.st_size == 0) return true;
  if (static_cast<unsigned long long>(info.st_size) > maxBytes) {
    error = TooLarge(path, maxBytes);
    return false;
  }
  // Not blocking was only for the open.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = Quoted(path) + ": " + std::strerror(errno);
      return false;
    }
    if (n == 0) return true;
    // A file that grows while it is read is still bounded.
    if (bytes.size() + static_cast<size_t>(n) > maxBytes) {
      error = TooLarge(path, maxBytes);
      return false;
    }
    bytes.append(buffer, static_cast<size_t>(n));
  }
}

bool ReadInputFile(const std::string& path, size_t maxBytes, std::string& bytes,
                   std::string& error) {
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = Quoted(path) + ": " + std::strerror(errno);
    return false;
  }
  bool ok = ReadOpenInputFile(fd, path, maxBytes, bytes, error);
  ::close(fd);
  return ok;
}

}  // namespace host
