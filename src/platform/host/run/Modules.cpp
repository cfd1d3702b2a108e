#include "platform/host/run/Modules.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <string>

namespace host {

std::string ExecutableFolder() {
  char path[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", path, sizeof path);
  if (n <= 0 || static_cast<size_t>(n) >= sizeof path) return {};
  std::string folder(path, static_cast<size_t>(n));
  size_t slash = folder.rfind('/');
  if (slash == std::string::npos) return {};
  return folder.substr(0, slash == 0 ? 1 : slash);
}

namespace {

bool IsRegularFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

const void* LoadModuleTable(const char* file, const char* symbol, int interfaceVersion,
                            std::string& error) {
  std::string folder = ExecutableFolder();
  if (folder.empty()) {
    error = std::string("cannot load ") + file + ": the executable's folder is unknown";
    return nullptr;
  }
  if (folder != "/") folder += '/';
  const std::string candidates[] = {folder + file, folder + "../lib/scfview/" + file};
  for (const std::string& path : candidates) {
    if (!IsRegularFile(path)) continue;
    // Bound lazily, as the libraries an executable links are: binding all
    // of SDL2's dependencies at once would cost start-up for nothing.
    void* module = ::dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (module == nullptr) {
      const char* why = ::dlerror();
      error = "cannot load " + path + ": " + (why ? why : "unknown error");
      return nullptr;
    }
    using TableExport = const void* (*)();
    auto table = reinterpret_cast<TableExport>(::dlsym(module, symbol));
    if (table == nullptr) {
      error = "cannot load " + path + ": it has no " + symbol;
      ::dlclose(module);
      return nullptr;
    }
    const void* functions = table();
    int version = 0;
    if (functions != nullptr) std::memcpy(&version, functions, sizeof version);
    if (functions == nullptr || version != interfaceVersion) {
      error = "cannot load " + path + ": it is from another build of scfview (interface " +
              std::to_string(version) + ", this one " + std::to_string(interfaceVersion) + ")";
      ::dlclose(module);
      return nullptr;
    }
    return functions;  // the module stays loaded until the process ends
  }
  error = std::string("cannot load ") + file + ": not found as " + candidates[0] + " or " +
          candidates[1];
  return nullptr;
}

}  // namespace host
