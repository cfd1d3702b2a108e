// The painter's file handling: any bytes opened as a sprite file under any
// name, and any text typed as a record's name. A file is split into its
// records exactly when it is whole records, and saves back byte for byte;
// the record the viewer's loader takes is the one its rules say; a name is
// taken exactly when it is at most 40 characters of code page 437, and
// reads back as typed.
#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "FuzzHarness.h"
#include "PaintFile.h"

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  // Where the viewer's file is written: free, a folder in the way, a full disk.
  int place = input.ConsumeIntegralInRange(0, 2);
  std::string fileName = input.ConsumeRandomLengthString(64);
  std::string typed = input.ConsumeRandomLengthString(128);
  std::string bytes = input.ConsumeRemainingBytesAsString();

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
