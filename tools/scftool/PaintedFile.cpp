#include "PaintedFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "LockedFile.h"
#include "SpriteFile.h"
#include "platform/host/files/InputFile.h"
#include "platform/host/files/Quoted.h"

namespace scftool {

std::string VersionOf(const std::string* bytes) {
  if (bytes == nullptr) return "\"none\"";
  // FNV-1a over the bytes, with their count: a version tells bytes apart,
  // it guards nothing against someone who can write the file anyway.
  uint64_t hash = 14695981039346656037ull;
  for (char c : *bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  char text[64];
  std::snprintf(text, sizeof text, "\"%zu-%016" PRIx64 "\"", bytes->size(), hash);
  return text;
}

bool ReadPaintedFile(const std::string& path, PaintedRead& read, std::string& error) {
  read = PaintedRead{};
  // Never through a link: what is read is the file that Save replaces, and
  // a link put in its place cannot hand the page another file.
  int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT) {
    read.version = VersionOf(nullptr);
    return true;
  }
  if (fd < 0) {
    error = host::Quoted(path) + (errno == ELOOP ? " is a symbolic link; give the file it names"
                                                 : std::string(": ") + std::strerror(errno));
    return false;
  }
  bool ok = host::ReadOpenInputFile(fd, path, kLargestSpriteFile, read.bytes, error);
  ::close(fd);
  if (!ok) return false;
  read.exists = true;
  read.version = VersionOf(&read.bytes);
  return true;
}

SaveResult SavePaintedFile(const std::string& path, const std::string& bytes, std::string& version,
                           std::string& error) {
  bool changed = false;
  auto save = [&](const std::string* present, std::string& replacement, std::string& refusal) {
    std::string now = VersionOf(present);
    if (now != version) {
      changed = true;
      version = now;
      refusal = "the file changed on disk since it was read";
      return false;
    }
    replacement = bytes;
    return true;
  };
  ChangeResult result = ChangeFileLocked(path, save, "nothing saved", error);
  if (result == ChangeResult::kWritten) {
    version = VersionOf(&bytes);
    return SaveResult::kSaved;
  }
  return changed ? SaveResult::kChanged : SaveResult::kFailed;
}

}  // namespace scftool
