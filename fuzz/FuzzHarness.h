#pragma once
// Running the program's own code in-process, again and again, under a fuzzer.
// The program ends itself (Halt, the runtime error stop, Ctrl-Break); each
// run is on a freshly booted machine, which puts back everything the last
// run left behind.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/displays/Display.h"
#include "platform/host/pc/PcKeys.h"
#include "platform/host/run/Settings.h"
#include "sprite/SpriteRecord.h"

namespace fuzz_support {

// Once per process: a fresh temporary folder for the program (removed at
// exit), standard output to /dev/null. A target without an
// LLVMFuzzerInitialize of its own gets this one.
void SetUpProcess();

// Replaces test.SCF in the program's folder with the bytes.
void WriteSpriteFile(const uint8_t* data, size_t size);

// The program's folder (empty between runs but for what a target puts
// there), and a second one beside it for what the first only links to.
const std::string& ProgramFolder();
const std::string& DataFolder();
// Removes everything in the program's folder and the data folder.
void EmptyFolders();
// Writes the bytes as the file at path, replacing it.
void WriteFile(const std::string& path, const std::string& bytes);

// What a name in a folder is: a file of the bytes, a link to one (in the
// data folder), a folder, a FIFO, a link to /dev/null, a link to nothing, a
// socket, a link to itself.
enum class EntryKind : uint8_t {
  File,
  LinkToFile,
  Folder,
  Fifo,
  LinkToDevice,
  DanglingLink,
  Socket,
  LinkLoop
};
constexpr int kEntryKinds = 8;
inline bool IsRegular(EntryKind kind) {
  return kind == EntryKind::File || kind == EntryKind::LinkToFile;
}
// Makes path (in the program's or the data folder) the kind of entry; a
// link's file is the data folder's of the same name.
void MakeEntry(EntryKind kind, const std::string& path, const std::string& bytes);

// Calls body in the program's folder, for code that opens files by names
// relative to it.
void InProgramFolder(const std::function<void()>& body);

// Boots the machine with the settings and display, runs programMain in the
// program's folder until the program ends, and returns its exit code. Aborts if programMain
// returns.
int RunToEnd(const host::Settings& settings, std::unique_ptr<host::Display> display,
             void (*programMain)());

// A display with a fixed stream of keys, then Ctrl-Break for ever; what the
// program writes is added to output when it is given.
std::unique_ptr<host::Display> MakeStreamDisplay(std::vector<host::KeyEvent> keys,
                                                 std::string* output = nullptr);

// The record of a file of whole records that the loader takes for the name
// (length and bytes): the only one; else the last if it has the name; else
// the first that has it; -1 when none has. The stored length byte counts as
// it stands, past the 40 characters too, as the loader compares it.
long ChosenRecord(const std::string& file, const std::string& spriteName);

// What the viewer must end with for these keys: exit code (0 at Escape,
// 255 at Ctrl-Break or when the keys run out) and frame shown.
struct ViewerOutcome {
  int exitCode;
  int frame;
};
ViewerOutcome ExpectedViewerOutcome(const std::vector<host::KeyEvent>& keys);

// Stops the fuzzer with a message: a finding.
[[noreturn]] void Fail(const char* what, long expected, long actual);

}  // namespace fuzz_support
