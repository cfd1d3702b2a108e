#pragma once
// Sprite files as the tool sees them: whole records, and what is left over.
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/host/files/SpriteFileWords.h"
#include "sprite/SpriteRecord.h"

namespace scftool {

struct SpriteFileContents {
  std::vector<SpriteRecord> records;  // the whole records, as stored
  size_t totalBytes = 0;
  size_t leftoverBytes = 0;  // after the last whole record
};

// What is read whole (a picture to import, a file the painter is served):
// far beyond any of them; a bound so that a wrong path cannot eat memory.
// Sprite files the commands go through are read a record at a time.
constexpr size_t kLargestSpriteFile = 64 << 20;

// Reads a file whole: a regular file (never a FIFO or device, which could
// block or never end) of at most kLargestSpriteFile bytes; one whose size
// the system reports as 0 is empty. False with one line for the user in
// error.
bool ReadFileBytes(const std::string& path, std::string& bytes, std::string& error);
// A file's bytes as its whole records and what is left after them.
void SplitRecords(const std::string& bytes, SpriteFileContents& contents);

// A sprite file read a record at a time, so that a file of any size takes
// only a record's memory. Only a regular file (never a FIFO or device,
// which could block or never end); its length is the one it had when
// opened, as the viewer's.
class SpriteFileReader {
 public:
  SpriteFileReader() = default;
  SpriteFileReader(const SpriteFileReader&) = delete;
  SpriteFileReader& operator=(const SpriteFileReader&) = delete;
  ~SpriteFileReader();

  // False with one line for the user in error.
  bool Open(const std::string& path, std::string& error);
  // The same on a file already open, which stays the caller's (path names
  // it in messages).
  bool Use(int fd, const std::string& path, std::string& error);

  size_t records() const { return static_cast<size_t>(totalBytes_ / sizeof(SpriteRecord)); }
  uint64_t totalBytes() const { return totalBytes_; }
  size_t leftoverBytes() const { return static_cast<size_t>(totalBytes_ % sizeof(SpriteRecord)); }
  // The record at index; a blank record once the file can no longer give it
  // (it shrank, or a read failed), and failed() says so from then on.
  SpriteRecord Record(size_t index) const;
  // The file's first bytes, up to length, for what they look like; fewer
  // when it is shorter or a read fails.
  std::string Head(size_t length) const;
  bool failed() const { return failed_; }

 private:
  int fd_ = -1;
  bool owned_ = false;
  uint64_t totalBytes_ = 0;
  mutable bool failed_ = false;
};

// The records a command goes through: how many, and each read when it is
// wanted, so that a file is never held whole.
struct RecordSource {
  size_t count = 0;
  std::function<SpriteRecord(size_t index)> at;
};
RecordSource RecordsOf(const std::vector<SpriteRecord>& records);
RecordSource RecordsIn(const SpriteFileReader& file);

// Why reader refuses a file of size bytes that starts with head, the name
// quoted: the wording every reader shares (host::SpriteFileTrouble); ""
// when its size says nothing against it.
std::string FileTrouble(const std::string& name, uint64_t size, const std::string& head,
                        host::FileReader reader);

// "PATH: the file changed while it was read".
std::string ChangedWhileRead(const std::string& path);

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
