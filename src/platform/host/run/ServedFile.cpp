#include "platform/host/run/ServedFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "platform/host/pc/DosNames.h"
#include "platform/host/pc/MachineState.h"

namespace host {
namespace {

constexpr char kServedName[] = "TEST.SCF";

const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  return "not a regular file";
}

}  // namespace

std::string HostPathFor(const std::string& name) {
  const std::optional<std::string>& served = TheMachine().settings.servedFile;
  if (served) {
    std::string_view local = name;
    // The current folder named outright, in either separator.
    if (local.size() > 2 && local[0] == '.' && (local[1] == '\\' || local[1] == '/')) {
      local.remove_prefix(2);
    }
    if (SameDosName(local, kServedName)) return *served;
  }
  return FindAsDos(name);
}

bool CheckServablePath(const std::string& path, std::string& reason) {
  struct stat info {};
  if (path.empty() || stat(path.c_str(), &info) != 0) {
    reason = path.empty() || errno == ENOENT ? "no such file" : std::strerror(errno);
    return false;
  }
  if (!S_ISREG(info.st_mode)) {
    reason = std::string(KindOf(info.st_mode)) + ", not a sprite file";
    return false;
  }
  if (access(path.c_str(), R_OK) != 0) {
    reason = std::string("cannot be read: ") + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace host
