#include "SpriteFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace scftool {
namespace {

// Far beyond any sprite file; a bound so that a wrong path cannot eat memory.
constexpr off_t kLargestFile = 64 << 20;

}  // namespace

bool ReadFileBytes(const std::string& path, std::string& bytes, std::string& error) {
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    error = path + ": not a regular file";
    return false;
  }
  if (info.st_size > kLargestFile) {
    ::close(fd);
    error = path + ": " + std::to_string(info.st_size) + " bytes, too large for a sprite file";
    return false;
  }
  bytes.clear();
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = path + ": " + std::strerror(errno);
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return true;
}

bool ReadSpriteFile(const std::string& path, SpriteFileContents& contents, std::string& error) {
  std::string bytes;
  if (!ReadFileBytes(path, bytes, error)) return false;
  contents = SpriteFileContents{};
  contents.totalBytes = bytes.size();
  size_t whole = bytes.size() / sizeof(SpriteRecord);
  contents.leftoverBytes = bytes.size() % sizeof(SpriteRecord);
  contents.records.resize(whole);
  if (whole > 0) std::memcpy(contents.records.data(), bytes.data(), whole * sizeof(SpriteRecord));
  return true;
}

std::string RecordBytes(const SpriteRecord& record) {
  return std::string(reinterpret_cast<const char*>(&record), sizeof record);
}

SpriteRecord BlankRecord(const std::string& name) {
  SpriteRecord record;
  std::memset(&record, 0, sizeof record);
  size_t length = std::min<size_t>(name.size(), SpriteNameCapacity);
  record.Name.Length = static_cast<uint8_t>(length);
  std::memcpy(record.Name.Chars, name.data(), length);
  return record;
}

SpriteRecord AsLoaded(const SpriteRecord& record) {
  SpriteRecord loaded = record;
  for (int8_t& pixel : loaded.Pixels) {
    if (pixel == -1) pixel = 0;
  }
  return loaded;
}

std::string QuotedName(const SpriteRecord& record) {
  const auto* raw = reinterpret_cast<const uint8_t*>(&record);
  std::string quoted = "\"";
  for (int i = 1; i <= record.Name.Length; ++i) {
    uint8_t c = raw[i];
    if (c >= 0x20 && c < 0x7F && c != '\\' && c != '"') {
      quoted += static_cast<char>(c);
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
      quoted += escaped;
    }
  }
  return quoted + "\"";
}

DrawnCells SummariseCells(const SpriteRecord& record) {
  DrawnCells cells;
  cells.left = cells.top = SpriteSide;
  for (int a = 0; a < SpriteSide; ++a) {
    for (int b = 0; b < SpriteSide; ++b) {
      int8_t value = record.Pixels[CellIndex(a, b)];
      if (value == 0 || value == -1) continue;
      ++cells.count;
      cells.colours.insert(value & 15);
      cells.left = std::min(cells.left, a);
      cells.right = std::max(cells.right, a);
      cells.top = std::min(cells.top, b);
      cells.bottom = std::max(cells.bottom, b);
    }
  }
  if (cells.count == 0) cells.left = cells.top = 0;
  return cells;
}

}  // namespace scftool
