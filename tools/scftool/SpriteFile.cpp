#include "SpriteFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/host/files/InputFile.h"
#include "platform/host/files/Quoted.h"

namespace scftool {

void SplitRecords(const std::string& bytes, SpriteFileContents& contents) {
  contents = SpriteFileContents{};
  contents.totalBytes = bytes.size();
  size_t whole = bytes.size() / sizeof(SpriteRecord);
  contents.leftoverBytes = bytes.size() % sizeof(SpriteRecord);
  contents.records.resize(whole);
  if (whole > 0) std::memcpy(contents.records.data(), bytes.data(), whole * sizeof(SpriteRecord));
}

bool ReadFileBytes(const std::string& path, std::string& bytes, std::string& error) {
  return host::ReadInputFile(path, kLargestSpriteFile, bytes, error);
}

SpriteFileReader::~SpriteFileReader() {
  if (owned_) ::close(fd_);
}

bool SpriteFileReader::Open(const std::string& path, std::string& error) {
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = host::Quoted(path) + ": " + std::strerror(errno);
    return false;
  }
  if (!Use(fd, path, error)) {
    ::close(fd);
    return false;
  }
  owned_ = true;
  return true;
}

bool SpriteFileReader::Use(int fd, const std::string& path, std::string& error) {
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    error = host::Quoted(path) + ": not a regular file";
    return false;
  }
  fd_ = fd;
  totalBytes_ = static_cast<uint64_t>(info.st_size);
  return true;
}

SpriteRecord SpriteFileReader::Record(size_t index) const {
  SpriteRecord record{};
  auto* bytes = reinterpret_cast<char*>(&record);
  size_t done = 0;
  off_t at = static_cast<off_t>(index * sizeof record);
  while (!failed_ && done < sizeof record) {
    ssize_t n = ::pread(fd_, bytes + done, sizeof record - done, at + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) failed_ = true;
    if (n > 0) done += static_cast<size_t>(n);
  }
  if (failed_) record = SpriteRecord{};
  return record;
}

std::string SpriteFileReader::Head(size_t length) const {
  std::string head(length, '\0');
  size_t done = 0;
  while (done < length) {
    ssize_t n = ::pread(fd_, head.data() + done, length - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  head.resize(done);
  return head;
}

RecordSource RecordsOf(const std::vector<SpriteRecord>& records) {
  return {records.size(), [&records](size_t index) { return records[index]; }};
}

RecordSource RecordsIn(const SpriteFileReader& file) {
  return {file.records(), [&file](size_t index) { return file.Record(index); }};
}

std::string FileTrouble(const std::string& name, uint64_t size, const std::string& head,
                        host::FileReader reader) {
  char words[host::kFileTroubleBytes];
  size_t length = host::SpriteFileTrouble(host::Quoted(name).c_str(), size,
                                          reinterpret_cast<const unsigned char*>(head.data()),
                                          head.size(), reader, words, sizeof words);
  return std::string(words, length);
}

std::string ChangedWhileRead(const std::string& path) {
  return host::Quoted(path) + ": the file changed while it was read";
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
  const auto* raw = reinterpret_cast<const char*>(&record);
  return host::Quoted(std::string_view(raw + 1, record.Name.Length), SIZE_MAX);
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
