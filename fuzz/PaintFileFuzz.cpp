// The painter's file handling: any bytes opened as a sprite file under any
// name, and any text typed as a record's name. A file is split into its
// records exactly when it is whole records, and saves back byte for byte;
// the record the viewer's loader takes is the one its rules say; a name is
// taken exactly when it is at most 40 characters of code page 437, and
// reads back as typed.
#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzHarness.h"
#include "PaintFile.h"
#include "platform/host/files/SpriteFileWords.h"

namespace {

using fuzz_support::Fail;

constexpr size_t kRecord = sizeof(SpriteRecord);

void CheckName(const std::string& typed, SpriteRecord& record) {
  std::string error;
  SpriteRecord before = record;
  if (!paint::SetName(record, typed, error)) {
    if (error.empty()) Fail("a refused name says why", 1, 0);
    if (std::memcmp(&before, &record, kRecord) != 0) Fail("a refused name changes nothing", 1, 0);
    return;
  }
  if (record.Name.Length > SpriteNameCapacity) Fail("a name of at most 40", 40, record.Name.Length);
  for (int i = record.Name.Length; i < SpriteNameCapacity; ++i) {
    if (record.Name.Chars[i] != 0) Fail("the bytes after a name are zero", 0, record.Name.Chars[i]);
  }
  if (std::memcmp(before.Pixels, record.Pixels, sizeof record.Pixels) != 0) {
    Fail("a name leaves the pixels", 1, 0);
  }
  // The name as text is typed again to the same bytes.
  SpriteRecord again = record;
  std::string text = paint::NameText(record);
  if (!paint::SetName(again, text, error) || std::memcmp(&again, &record, kRecord) != 0) {
    Fail("a name's text types the same name", 1, 0);
  }
}

// The words on a refused file, for each reader, at any size the input
// names (the painter's limit included, with no file that large) and into
// any room: words exactly when the size is against the file, ended within
// the room, and a cut of the words that the whole room holds. The reader,
// size and room come from what the input already chose, so that the seeds
// keep their files.
void CheckTroubleWords(int choice, const std::string& named, const std::string& bytes,
                       size_t roomFrom) {
  auto reader = static_cast<host::FileReader>(choice);
  uint64_t size = 0;
  for (size_t i = 0; i < named.size() && i < 8; ++i) size = size << 8 | uint8_t(named[i]);
  size %= 2 * host::kPainterMostRecords * kRecord;
  size_t room = roomFrom % (host::kFileTroubleBytes + 1);
  std::string head = bytes.substr(0, host::kPictureHeadBytes);
  const auto* start = reinterpret_cast<const unsigned char*>(head.data());
  char whole[host::kFileTroubleBytes];
  size_t length =
      host::SpriteFileTrouble("\"f\"", size, start, head.size(), reader, whole, sizeof whole);
  bool against =
      size == 0 || size % kRecord != 0 ||
      (reader == host::FileReader::kPainter && size > host::kPainterMostRecords * kRecord);
  if ((length != 0) != against) Fail("words exactly when the size is against it", against, length);
  if (length >= sizeof whole || whole[length] != 0) Fail("the words ended in their room", 0, 1);
  char cut[host::kFileTroubleBytes + 1];
  std::memset(cut, 'x', sizeof cut);
  size_t cutLength = host::SpriteFileTrouble("\"f\"", size, start, head.size(), reader, cut, room);
  if (room == 0) {
    if (cutLength != 0 || cut[0] != 'x') Fail("no room, nothing written", 0, cutLength);
    return;
  }
  if (cutLength >= room || cut[cutLength] != 0 || std::memcmp(cut, whole, cutLength) != 0 ||
      cutLength != std::min(length, room - 1)) {
    Fail("a smaller room holds a cut of the words", static_cast<long>(length),
         static_cast<long>(cutLength));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  // Where the viewer's file is written: free, a folder in the way, a full disk.
  int place = input.ConsumeIntegralInRange(0, 2);
  std::string fileName = input.ConsumeRandomLengthString(64);
  std::string typed = input.ConsumeRandomLengthString(128);
  std::string bytes = input.ConsumeRemainingBytesAsString();
  CheckTroubleWords(place, fileName, bytes, typed.size() * 4);

  std::vector<SpriteRecord> records;
  std::string error;
  bool split = paint::SplitSpriteFile(bytes, fileName, records, error);
  bool whole = !bytes.empty() && bytes.size() % kRecord == 0;
  if (split != whole) Fail("split exactly when whole records", whole, split);
  if (!split) {
    if (error.empty()) Fail("a refused file says why", 1, 0);
    return 0;
  }
  if (records.size() != bytes.size() / kRecord || paint::FileBytes(records) != bytes) {
    Fail("a file saves back byte for byte", 1, 0);
  }
  fuzz_support::EmptyFolders();
  std::string viewerFile = fuzz_support::ProgramFolder() + "/test.SCF";
  if (place == 1) fuzz_support::MakeEntry(fuzz_support::EntryKind::Folder, viewerFile, "");
  if (place == 2 && ::symlink("/dev/full", viewerFile.c_str()) != 0) std::abort();
  paint::ViewerChoice choice;
  fuzz_support::InProgramFolder([&] { choice = paint::ViewerChoiceOf(records); });
  long expected = place == 0 ? fuzz_support::ChosenRecord(bytes, "") : -1;
  if (choice.index != expected) Fail("the record the viewer loads", expected, choice.index);
  if (choice.says.empty()) Fail("the choice says why", 1, 0);
  CheckName(typed, records[0]);
  return 0;
}
