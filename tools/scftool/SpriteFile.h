#pragma once
// Sprite files as the tool sees them: whole records, and what is left over.
#include <set>
#include <string>
#include <vector>

#include "sprite/SpriteRecord.h"

namespace scftool {

struct SpriteFileContents {
  std::vector<SpriteRecord> records;  // the whole records, as stored
  size_t totalBytes = 0;
  size_t leftoverBytes = 0;  // after the last whole record
};

// Far beyond any sprite file; a bound so that a wrong path cannot eat memory.
constexpr size_t kLargestSpriteFile = 64 << 20;

// Reads a regular file (never a FIFO or device, which could block or never
// end); one whose size the system reports as 0 is empty. False with one line
// for the user in error.
bool ReadFileBytes(const std::string& path, std::string& bytes, std::string& error);
// A file's bytes as its whole records and what is left after them.
void SplitRecords(const std::string& bytes, SpriteFileContents& contents);

bool ReadSpriteFile(const std::string& path, SpriteFileContents& contents, std::string& error);
// The same on a file already open (path names it in messages).
bool ReadOpenSpriteFile(int fd, const std::string& path, SpriteFileContents& contents,
                        std::string& error);

// The record's 941 bytes.
std::string RecordBytes(const SpriteRecord& record);

// A record with the name, every cell 0.
SpriteRecord BlankRecord(const std::string& name);

// The record as the viewer holds it after loading: -1 pixels become 0.
SpriteRecord AsLoaded(const SpriteRecord& record);

// The name in quotes, bytes outside printable ASCII (and \ and ") escaped as
// \xHH, as every path and word from outside is shown (host::Quoted), but
// never cut. A length byte above 40 runs on into the pixels, as the loader reads it.
std::string QuotedName(const SpriteRecord& record);

// What the record draws: cells that are neither 0 nor -1.
struct DrawnCells {
  int count = 0;
  std::set<int> colours;                           // the low four bits of each value, as plotted
  int left = 0, top = 0, right = -1, bottom = -1;  // columns and rows; empty when right < left
};
DrawnCells SummariseCells(const SpriteRecord& record);

}  // namespace scftool
