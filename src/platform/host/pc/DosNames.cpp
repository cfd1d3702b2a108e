#include "platform/host/pc/DosNames.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>

namespace host {
namespace {

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

bool SameDosName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  }
  return true;
}

std::optional<std::string> DosEntryAmong(std::string_view leaf,
                                         const std::function<const char*()>& nextEntry) {
  // The first in byte order, so that the choice does not depend on the
  // order the file system lists its entries in.
  std::optional<std::string> found;
  while (const char* entry = nextEntry()) {
    std::string_view entryName = entry;
    if (SameDosName(entryName, leaf) && (!found || entryName < *found)) found = entryName;
  }
  return found;
}

std::string FindAsDos(const std::string& name) {
  // Only a name that is not there at all is looked for in other cases.
  struct stat info {};
  if (name.empty() || lstat(name.c_str(), &info) == 0 || errno != ENOENT) return name;
  size_t slash = name.rfind('/');
  std::string folder = slash == std::string::npos ? "." : name.substr(0, slash + 1);
  std::string_view leaf = std::string_view(name).substr(slash == std::string::npos ? 0 : slash + 1);
  if (leaf.empty()) return name;
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return name;
  std::optional<std::string> found = DosEntryAmong(leaf, [dir]() -> const char* {
    const dirent* entry = readdir(dir);
    return entry != nullptr ? entry->d_name : nullptr;
  });
  closedir(dir);
  if (!found) return name;
  return slash == std::string::npos ? *found : folder + *found;
}

}  // namespace host
