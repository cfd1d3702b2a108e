#include "PaintSite.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "platform/host/files/InputFile.h"
#include "platform/host/run/Modules.h"

namespace scftool {
namespace {

// Far beyond the site's largest file, the viewer's program.
constexpr size_t kLargestSiteFile = 16 << 20;

std::string TypeOf(const std::string& name) {
  static const std::pair<const char*, const char*> kTypes[] = {
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".wasm", "application/wasm"},
      {".svg", "image/svg+xml"},
      {".png", "image/png"},
      {".webmanifest", "application/manifest+json"},
      {".json", "application/json"},
  };
  for (const auto& [extension, type] : kTypes) {
    std::string_view e = extension;
    if (name.size() > e.size() && name.compare(name.size() - e.size(), e.size(), e) == 0) {
      return type;
    }
  }
  return "application/octet-stream";
}

// Plain names only: nothing hidden, nothing a URL would have to encode.
bool IsPlainName(const std::string& name) {
  if (name.empty() || name[0] == '.') return false;
  for (char c : name) {
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                 c == '.' || c == '-' || c == '_';
    if (!plain) return false;
  }
  return true;
}

// The plain names in the folder at path relative to folder, with their kinds.
std::vector<std::pair<std::string, bool>> Entries(int folder, const std::string& path) {
  std::vector<std::pair<std::string, bool>> entries;
  int fd = ::openat(folder, path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return entries;
  DIR* dir = ::fdopendir(fd);
  if (dir == nullptr) {
    ::close(fd);
    return entries;
  }
  while (const dirent* entry = ::readdir(dir)) {
    std::string name = entry->d_name;
    struct stat info {};
    if (!IsPlainName(name) || ::fstatat(fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
      continue;
    }
    if (S_ISREG(info.st_mode) || S_ISDIR(info.st_mode)) {
      entries.emplace_back(name, S_ISDIR(info.st_mode));
    }
  }
  ::closedir(dir);
  return entries;
}

}  // namespace

bool FindPaintSite(PaintSite& site, std::string& error) {
  std::string folder = host::ExecutableFolder();
  const std::string candidates[] = {folder + "/../web/site", folder + "/../share/scfview/web"};
  for (const std::string& where : candidates) {
    int fd = ::open(where.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat info {};
    if (::fstatat(fd, "index.html", &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode)) {
      ::close(fd);
      continue;
    }
    site.folder = fd;
    site.where = where;
    for (const auto& [name, isFolder] : Entries(fd, ".")) {
      if (!isFolder) {
        site.files[name] = {name, TypeOf(name)};
        continue;
      }
      for (const auto& [inner, innerIsFolder] : Entries(fd, name)) {
        if (!innerIsFolder) site.files[name + "/" + inner] = {name + "/" + inner, TypeOf(inner)};
      }
    }
    return true;
  }
  error = "the painter's page is neither at " + candidates[0] + " nor at " + candidates[1] +
          " (scfview was built without its web page)";
  return false;
}

bool ReadSiteFile(const PaintSite& site, const std::string& name, std::string& bytes) {
  auto found = site.files.find(name);
  if (found == site.files.end()) return false;
  int fd = ::openat(site.folder, found->second.path.c_str(),
                    O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  std::string error;
  bool ok = host::ReadOpenInputFile(fd, site.where + "/" + name, kLargestSiteFile, bytes, error);
  ::close(fd);
  return ok;
}

}  // namespace scftool
