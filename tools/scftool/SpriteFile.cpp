#include "SpriteFile.h"

#include <algorithm>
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

bool ReadSpriteFile(const std::string& path, SpriteFileContents& contents, std::string& error) {
  std::string bytes;
  if (!ReadFileBytes(path, bytes, error)) return false;
  SplitRecords(bytes, contents);
  return true;
}

bool ReadOpenSpriteFile(int fd, const std::string& path, SpriteFileContents& contents,
                        std::string& error) {
  std::string bytes;
  if (!host::ReadOpenInputFile(fd, path, kLargestSpriteFile, bytes, error)) return false;
  SplitRecords(bytes, contents);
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
