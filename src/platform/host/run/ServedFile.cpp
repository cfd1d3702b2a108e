#include "platform/host/run/ServedFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string_view>

#include "platform/host/pc/DosNames.h"
#include "platform/host/pc/MachineState.h"

namespace host {
namespace {

constexpr char kServedName[] = "TEST.SCF";

void (*g_lookedHook)(const std::string& path) = nullptr;

const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  return "not a regular file";
}

}  // namespace

bool IsServedName(const std::string& name) {
  if (!TheMachine().settings.servedFile) return false;
  std::string_view local = name;
  // The current folder named outright, in either separator.
  if (local.size() > 2 && local[0] == '.' && (local[1] == '\\' || local[1] == '/')) {
    local.remove_prefix(2);
  }
  return SameDosName(local, kServedName);
}

std::string HostPathFor(const std::string& name) {
  return IsServedName(name) ? *TheMachine().settings.servedFile : FindAsDos(name);
}

bool ServeFile(const std::string& path, Settings& settings, std::string& reason) {
  // Looked at before it is opened, so that a device is never opened at all.
  struct stat info {};
  if (path.empty() || stat(path.c_str(), &info) != 0) {
    reason = path.empty() || errno == ENOENT ? "no such file" : std::strerror(errno);
    return false;
  }
  if (!S_ISREG(info.st_mode)) {
    reason = std::string(KindOf(info.st_mode)) + ", not a sprite file";
    return false;
  }
  if (g_lookedHook) g_lookedHook(path);
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    reason =
        errno == ENOENT ? "no such file" : std::string("cannot be read: ") + std::strerror(errno);
    return false;
  }
  auto handle = std::make_shared<const HeldDescriptor>(fd);
  // The path may have been swapped since it was looked at: the open file
  // is what counts.
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    reason = std::string(KindOf(info.st_mode)) + ", not a sprite file";
    return false;
  }
  settings.servedFile = path;
  settings.servedHandle = std::move(handle);
  return true;
}

void SetLookedHookForTests(void (*hook)(const std::string& path)) { g_lookedHook = hook; }

}  // namespace host
