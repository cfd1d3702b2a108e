// The file the machine serves as test.SCF: any kind of path given, then
// any name the program opens. Only a regular file is served; the served
// name is test.SCF of the current folder, case not counting; and the file
// served is the one given, whatever its path names by the time the
// program reads it.
#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "FuzzHarness.h"
#include "platform/System.h"
#include "platform/host/pc/DosNames.h"
#include "platform/host/run/ServedFile.h"
#include "sprite/LoadSprite.h"

namespace {

using fuzz_support::Fail;

// Any kind of entry, or nothing there, a path through a file, or no path
// at all.
constexpr int kMissing = fuzz_support::kEntryKinds, kThroughFile = kMissing + 1,
              kNoPath = kMissing + 2;

// What a regular file given is swapped for between its look and its open:
// any kind of entry that is not one, or nothing.
constexpr fuzz_support::EntryKind kSwaps[] = {
    fuzz_support::EntryKind::Folder,       fuzz_support::EntryKind::Fifo,
    fuzz_support::EntryKind::LinkToDevice, fuzz_support::EntryKind::DanglingLink,
    fuzz_support::EntryKind::Socket,       fuzz_support::EntryKind::LinkLoop};
constexpr int kSwapKinds = sizeof kSwaps / sizeof kSwaps[0];
int g_swap = 0;  // 0: no swap; else 1 + an index in kSwaps, or nothing after them
bool g_swapped = false;

void SwapLooked(const std::string& path) {
  // Gone, with the file a link to it names, so that a link made now dangles.
  if (::unlink(path.c_str()) != 0) std::abort();
  ::unlink((fuzz_support::DataFolder() + path.substr(path.rfind('/'))).c_str());
  if (g_swap <= kSwapKinds) fuzz_support::MakeEntry(kSwaps[g_swap - 1], path, "");
  g_swapped = true;
}

PString g_fileName;
SpriteRecord g_loaded;

void LoadThenEnd() {
  LoadSprite(g_fileName, Str(""), g_loaded);
  Halt(0);
}

// test.SCF of the current folder, named outright or not, in either separator.
bool ServedNameModel(std::string name) {
  if (name.size() > 2 && name[0] == '.' && (name[1] == '/' || name[1] == '\\')) name.erase(0, 2);
  return host::SameDosName(name, "test.scf");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  int kind = input.ConsumeIntegralInRange(0, kNoPath);
  g_swap = input.ConsumeIntegralInRange(0, kSwapKinds + 1);
  g_swapped = false;
  std::string name = input.ConsumeRandomLengthString(255);
  std::string bytes = input.ConsumeRemainingBytesAsString();
  fuzz_support::EmptyFolders();
  std::string path = kind == kNoPath ? "" : fuzz_support::ProgramFolder() + "/given";
  if (kind == kThroughFile) {
    fuzz_support::WriteFile(path, bytes);
    path += "/inside";
  }
  if (kind < kMissing)
    fuzz_support::MakeEntry(static_cast<fuzz_support::EntryKind>(kind), path, bytes);

  host::Settings settings;
  std::string reason;
  host::SetLookedHookForTests(g_swap ? SwapLooked : nullptr);
  bool served = host::ServeFile(path, settings, reason);
  host::SetLookedHookForTests(nullptr);
  bool regular =
      kind < kMissing && fuzz_support::IsRegular(static_cast<fuzz_support::EntryKind>(kind));
  if (g_swapped != (regular && g_swap)) Fail("the path looked at and found a regular file", 1, 0);
  // What is opened is checked again: a swap for anything else is refused.
  regular = regular && !g_swapped;
  if (served != regular) Fail("served exactly when a regular file", regular, served);
  if (!served) {
    if (reason.empty() || settings.servedFile || settings.servedHandle) {
      Fail("a refusal says why and leaves the settings", 1, 0);
    }
    return 0;
  }
  if (settings.servedFile != path || !settings.servedHandle) Fail("the file served", 1, 0);

  // The path now names other bytes: the served file is still the one given.
  fuzz_support::WriteFile(fuzz_support::DataFolder() + "/other", bytes + "x");
  std::string swapped = fuzz_support::DataFolder() + "/other";
  if (::rename(swapped.c_str(), path.c_str()) != 0) std::abort();

  // The loader adds ".SCF" to a name without a dot.
  std::string opened = name.find('.') == std::string::npos ? name + ".SCF" : name;
  bool servedName = ServedNameModel(name);
  g_fileName.Length = static_cast<uint8_t>(name.size());
  std::memcpy(g_fileName.Chars, name.data(), name.size());
  int code = fuzz_support::RunToEnd(settings, fuzz_support::MakeStreamDisplay({}), LoadThenEnd);
  if (host::IsServedName(name) != servedName) Fail("the served name", servedName, !servedName);
  std::string hostPath = host::HostPathFor(name);
  if (servedName ? hostPath != path : hostPath != host::FindAsDos(name)) {
    Fail("the host path of a name", servedName, !servedName);
  }
  if (opened.size() > 255 || !ServedNameModel(opened)) return 0;
  long index = fuzz_support::ChosenRecord(bytes, "");
  bool loadable = !bytes.empty() && bytes.size() % sizeof(SpriteRecord) == 0 && index >= 0;
  int expected = bytes.empty() || bytes.size() % sizeof(SpriteRecord) != 0 ? 100
                 : index < 0                                               ? 1
                                                                           : 0;
  if (code != expected)
    Fail("exit code of the file served, not the one swapped in", expected, code);
  if (loadable) {
    // The record's name is the file's, not the swapped one's.
    const char* chosen = bytes.data() + static_cast<size_t>(index) * sizeof(SpriteRecord);
    if (std::memcmp(&g_loaded, chosen, 41) != 0) Fail("the record of the file served", 1, 0);
  }
  return 0;
}
