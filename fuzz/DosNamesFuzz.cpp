// The name lookup as DOS finds names: a name looked for among a made-up
// folder listing (any bytes, any order, case variants of the name among
// them), and the same over a real folder of a few of those entries. The
// entry found is the name itself when the folder has it, else the first in
// byte order of those equal but for ASCII case, else none.
#include <fuzzer/FuzzedDataProvider.h>
#include <sys/stat.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "FuzzHarness.h"
#include "platform/host/pc/DosNames.h"

namespace {

using fuzz_support::Fail;

char Flipped(char c) {
  bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  return letter ? static_cast<char>(c ^ 0x20) : c;
}

// What DOS sees as the same name, told apart from the code under test:
// every byte equal, or both the same ASCII letter.
bool SameButCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i] && Flipped(a[i]) != b[i]) return false;
  }
  return true;
}

std::optional<std::string> FirstSameButCase(const std::vector<std::string>& entries,
                                            const std::string& leaf) {
  std::optional<std::string> first;
  for (const std::string& entry : entries) {
    if (SameButCase(entry, leaf) && (!first || entry < *first)) first = entry;
  }
  return first;
}

// A name a folder can hold.
bool EntryName(const std::string& name) {
  return !name.empty() && name.size() <= 255 && name != "." && name != ".." &&
         name.find('/') == std::string::npos && name.find('\0') == std::string::npos;
}

void CheckRealFolder(const std::string& leaf, const std::vector<std::string>& entries) {
  fuzz_support::EmptyFolders();
  std::vector<std::string> made = {".", ".."};
  for (const std::string& entry : entries) {
    if (made.size() == 6) break;
    if (!EntryName(entry) || std::find(made.begin(), made.end(), entry) != made.end()) continue;
    fuzz_support::WriteFile(fuzz_support::ProgramFolder() + "/" + entry, "");
    made.push_back(entry);
  }
  std::string expected = leaf;
  if (std::find(made.begin(), made.end(), leaf) == made.end()) {
    expected = FirstSameButCase(made, leaf).value_or(leaf);
  }
  std::string folder = fuzz_support::ProgramFolder() + "/";
  if (host::FindAsDos(folder + leaf) != folder + expected)
    Fail("the entry found in a folder", 1, 0);
  std::string relative;
  fuzz_support::InProgramFolder([&] { relative = host::FindAsDos(leaf); });
  if (relative != expected) Fail("the entry found in the current folder", 1, 0);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::SetUpProcess();
  // What is not looked for: no name, no leaf, no folder.
  for (const char* name : {"", "folder/", "missing/test.SCF", "/"}) {
    if (host::FindAsDos(name) != name) Fail("a name with nothing to look for is itself", 1, 0);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  bool real = input.ConsumeBool();
  std::string leaf = input.ConsumeRandomLengthString(64);
  std::vector<std::string> entries;
  while (input.remaining_bytes() > 0 && entries.size() < 512) {
    if (input.ConsumeBool()) {
      // A case variant of the name, as the bits say.
      std::string variant = leaf;
      for (char& c : variant) {
        if (input.ConsumeBool()) c = Flipped(c);
      }
      entries.push_back(variant);
    } else {
      entries.push_back(input.ConsumeRandomLengthString(64));
    }
  }
  size_t next = 0;
  std::optional<std::string> found = host::DosEntryAmong(leaf, [&]() -> const char* {
    // The listing's names end at a NUL, as a folder's entries do.
    return next < entries.size() ? entries[next++].c_str() : nullptr;
  });
  std::vector<std::string> listed;
  for (const std::string& entry : entries) listed.push_back(entry.c_str());
  if (found != FirstSameButCase(listed, leaf)) Fail("the entry found in a listing", 1, 0);
  if (real && EntryName(leaf)) CheckRealFolder(leaf, entries);
  return 0;
}
