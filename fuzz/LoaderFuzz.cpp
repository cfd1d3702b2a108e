// The loader over names, settings and kinds of file: a folder of one or two
// entries (a sprite file, a link to one, a folder, a FIFO, a device, a
// dangling link; the second a sprite file whose name differs from the
// first's only in case), the file name and the sprite name asked for, and
// the file served as test.SCF or not. The loader must find the entry DOS
// would, take the record its rules say, and stop as the file says.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "FuzzHarness.h"
#include "platform/System.h"
#include "platform/host/pc/DosNames.h"
#include "platform/host/run/ServedFile.h"
#include "sprite/LoadSprite.h"

namespace {

using fuzz_support::Fail;

using fuzz_support::EntryKind;

struct Entry {
  std::string name;
  EntryKind kind;
  std::string bytes;  // a regular file's
};

// Filled by the fuzzer, read by the run; kept out of the frame the run's end
// returns to.
PString g_fileName;
PString g_spriteName;
SpriteRecord g_loaded;

void LoadThenEnd() {
  LoadSprite(g_fileName, g_spriteName, g_loaded);
  Halt(0);
}

PString AsPString(const std::string& text) {
  PString s{};
  s.Length = static_cast<uint8_t>(text.size());
  std::memcpy(s.Chars, text.data(), text.size());
  return s;
}

// An entry name of the fuzzer's: no slash or NUL, never "." or "..".
std::string EntryName(FuzzedDataProvider& input) {
  std::string name = input.ConsumeRandomLengthString(40);
  std::erase_if(name, [](char c) { return c == '/' || c == 0; });
  if (name.empty() || name == "." || name == "..") name = "test.SCF";
  return name;
}

// The name with its ASCII letters' case flipped where the bits say.
std::string CaseVariant(std::string name, uint64_t bits) {
  for (size_t i = 0; i < name.size(); ++i) {
    char& c = name[i];
    bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (letter && ((bits >> (i % 64)) & 1)) c ^= 0x20;
  }
  return name;
}

void Make(const Entry& entry) {
  fuzz_support::MakeEntry(entry.kind, fuzz_support::ProgramFolder() + "/" + entry.name,
                          entry.bytes);
}

// The entry the open reaches for the program's name, as DOS finds it: the
// one of that name, else the first in byte order of those equal but for
// case; none when no entry is.
const Entry* Found(const std::vector<Entry>& entries, const std::string& name) {
  const Entry* found = nullptr;
  for (const Entry& entry : entries) {
    if (entry.name == name) return &entry;
    if (host::SameDosName(entry.name, name) && (found == nullptr || entry.name < found->name)) {
      found = &entry;
    }
  }
  return found;
}

// What the run must end with, for the bytes of the file the loader reads
// (none: it reads no regular file).
void CheckOutcome(const std::optional<std::string>& file, const std::string& spriteName, int code,
                  const std::string& output) {
  constexpr size_t kRecord = sizeof(SpriteRecord);
  auto saysFirst = [&output](const char* words) { return output.rfind(words, 0) == 0; };
  if (!file) {
    if (code != 1 || !saysFirst("Sprite file not found - ")) {
      Fail("no regular file: exit code 1, \"Sprite file not found\"", 1, code);
    }
    return;
  }
  if (file->empty() || file->size() % kRecord != 0) {
    if (code != 100) Fail("exit code of an empty or partial file", 100, code);
    return;
  }
  long index = fuzz_support::ChosenRecord(*file, spriteName);
  if (index < 0) {
    if (code != 1 || !saysFirst("Sprite not found - ")) {
      Fail("no record of the name: exit code 1, \"Sprite not found\"", 1, code);
    }
    return;
  }
  if (code != 0) Fail("exit code of a loadable file", 0, code);
  const char* chosen = file->data() + static_cast<size_t>(index) * kRecord;
  const auto* loaded = reinterpret_cast<const uint8_t*>(&g_loaded);
  for (size_t i = 0; i < kRecord; ++i) {
    bool pixel = i >= offsetof(SpriteRecord, Pixels);
    auto stored = static_cast<uint8_t>(chosen[i]);
    uint8_t expected = pixel && stored == 0xFF ? 0 : stored;
    if (loaded[i] != expected) Fail("loaded record byte", expected, loaded[i]);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  uint8_t choices = input.ConsumeIntegral<uint8_t>();
  bool served = choices & 1;
  bool second = choices & 2;
  bool askedAsEntry = choices & 4;  // else any bytes at all
  bool askedForRecordName = choices & 8;

  fuzz_support::EmptyFolders();
  std::vector<Entry> entries;
  Entry first{EntryName(input),
              static_cast<EntryKind>(input.ConsumeIntegral<uint8_t>() % fuzz_support::kEntryKinds),
              ""};
  uint64_t caseBits = input.ConsumeIntegral<uint64_t>();
  std::string asked = askedAsEntry ? CaseVariant(first.name, input.ConsumeIntegral<uint64_t>())
                                   : input.ConsumeRandomLengthString(260);
  // Without the extension the loader adds.
  if (askedAsEntry && asked.size() > 4 && asked.ends_with(".SCF") && (choices & 16)) {
    asked.resize(asked.size() - 4);
  }
  std::string spriteName = input.ConsumeRandomLengthString(255);
  std::string bytes = input.ConsumeRemainingBytesAsString();
  // The second entry's file is the first's with its last record dropped, so
  // that which of the two was read shows.
  size_t split = bytes.size() > sizeof(SpriteRecord) ? bytes.size() - sizeof(SpriteRecord) : 0;
  first.bytes = bytes;
  entries.push_back(first);
  std::string other = CaseVariant(first.name, caseBits);
  if (second && other != first.name)
    entries.push_back({other, EntryKind::File, bytes.substr(0, split)});
  if (askedForRecordName && bytes.size() >= sizeof(SpriteRecord)) {
    // A name some record has: the first's.
    spriteName.assign(bytes.data() + 1, static_cast<uint8_t>(bytes[0]));
  }
  for (const Entry& entry : entries) Make(entry);

  host::Settings settings;
  if (served) {
    std::string reason;
    bool regular = fuzz_support::IsRegular(first.kind);
    bool taken =
        host::ServeFile(fuzz_support::ProgramFolder() + "/" + first.name, settings, reason);
    if (taken != regular) Fail("a served file is taken when it is a regular file", regular, taken);
    if (!taken && reason.empty()) Fail("a refused served file says why", 1, 0);
  }
  if (asked.size() > 255) asked.resize(255);
  g_fileName = AsPString(asked);
  g_spriteName = AsPString(spriteName);
  std::string output;
  int code =
      fuzz_support::RunToEnd(settings, fuzz_support::MakeStreamDisplay({}, &output), LoadThenEnd);

  // The name the program opens: the loader adds ".SCF" to one without a dot.
  std::string name = asked.find('.') == std::string::npos ? asked + ".SCF" : asked;
  if (name.size() > 255) return 0;  // cut short by the PString: no model
  bool servedName = settings.servedFile && host::IsServedName(name);
  std::optional<std::string> file;
  if (servedName) {
    file = first.bytes;
  } else {
    if (name.find('/') != std::string::npos || name.find('\0') != std::string::npos) {
      // Paths through other folders, and names the system cuts at a NUL:
      // only that the run ended as a loader's run can.
      if (code != 0 && code != 1 && code != 100) Fail("a loader's exit code", 1, code);
      return 0;
    }
    const Entry* found = Found(entries, name);
    if (found != nullptr && fuzz_support::IsRegular(found->kind)) {
      file = found->bytes;
    }
  }
  CheckOutcome(file, spriteName, code, output);
  return 0;
}
