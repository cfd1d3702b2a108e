#pragma once
// The emulated PC: its screens, keyboard, heap, files and the way its
// programs end, in one state record. The platform core reaches it through
// the machine contract (platform/Machine.h), implemented in this folder:
// Adapter, Console, Keyboard, Files, Process (heap and end), Math.
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/host/displays/Display.h"
#include "platform/host/pc/Screen.h"
#include "platform/host/run/Settings.h"

namespace host {

// A record file's descriptor and the bytes read ahead of the program, read
// at a position of its own so that copies of one descriptor never meet.
struct OpenFile {
  uint64_t offset = 0;            // of the next byte to read ahead
  std::unique_ptr<char[]> ahead;  // taken at the first read
  size_t capacity = 0;            // of `ahead`
  size_t held = 0;                // bytes in `ahead`
  size_t next = 0;                // the first of them not yet handed out
};

// A few values by key, looked through in order: a run holds a file or
// two, and a tree's code is more pages to fault in at every start. A
// reference to a value lasts until the next entry is added or erased.
template <typename Key, typename Value>
class FewByKey {
 public:
  Value* Find(const Key& key) {
    for (auto& [k, value] : entries_) {
      if (k == key) return &value;
    }
    return nullptr;
  }
  size_t count(const Key& key) { return Find(key) != nullptr ? 1 : 0; }
  // The value of a key known to be there.
  Value& at(const Key& key) {
    if (Value* value = Find(key)) return *value;
    std::abort();
  }
  Value& operator[](const Key& key) {
    if (Value* value = Find(key)) return *value;
    return entries_.emplace_back(key, Value{}).second;
  }
  void erase(const Key& key) {
    for (auto entry = entries_.begin(); entry != entries_.end(); ++entry) {
      if (entry->first == key) {
        entries_.erase(entry);
        return;
      }
    }
  }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

 private:
  std::vector<std::pair<Key, Value>> entries_;
};

struct MachineState {
  Settings settings;
  std::unique_ptr<Display> display;
  GraphicsScreen graphics;  // cleared as the graphics mode is entered
  // The screen's pages are still the zeroed ones the record came with: the
  // first mode entry need not clear them (nor fault in the undrawn ones).
  bool graphicsFresh = false;
  TextScreen text{};
  bool graphicsShown = false;  // the monitor shows the graphics screen
  bool displayOpen = false;    // the display holds the output device
  uint8_t startAttribute = 0x07;
  size_t scriptPosition = 0;
  int snapshotCount = 0;
  uint64_t heapUsed = 0;
  std::vector<void*> heapBlocks;      // given back when the machine is switched off
  FewByKey<int, OpenFile> openFiles;  // by descriptor, closed likewise
  // The file each name opened for reading the first time, by the name the
  // program gave: opening it again reads that file, whatever the name
  // finds by then.
  FewByKey<std::string, SharedDescriptor> heldFiles;

  // Default-initialised in zeroed storage (TheMachine), so that the screen
  // stays fresh pages, untouched until drawn on.
  MachineState() = default;
  MachineState(const MachineState&) = delete;
  MachineState& operator=(const MachineState&) = delete;
  ~MachineState();
};

MachineState& TheMachine();

// Powers the machine on with its settings and display: the platform core
// and the program's globals in their power-on state, the text screen blank
// with the cursor top-left. What a previous run left (heap blocks, open
// files, its display) goes with the old machine.
void BootMachine(const Settings& settings, std::unique_ptr<Display> display);
// The machine's own half of that: a new state record.
void PowerOnMachine(const Settings& settings, std::unique_ptr<Display> display);

// For a machine that is the whole process: SIGINT becomes Ctrl-Break, and
// output nobody reads is dropped instead of ending the process.
void TakeProcessSignals();

// The monitor switches to the text screen, cleared; the display gives its
// graphics device back.
void ShowTextScreen();
// Blanks a text screen in the attribute.
void ClearText(TextScreen& t, uint8_t attribute);
// The display told about Ctrl-Break (nullptr while no machine holds one).
Display* BreakListener();

// Ends the running program: the final snapshot, the display given back,
// output flushed, then the process ends with the code.
[[noreturn]] void EndRun(int exitCode);

// Ends the process now, from wherever the program is stuck: the display
// gives back only what it can without its own thread (Display::Abandon) and
// is not torn down; then output goes to standard output. Async-signal-safe,
// but with finalSnapshot, which writes the final snapshot first (from the
// program's own thread only).
[[noreturn]] void EndAbandoningDisplay(int exitCode, bool finalSnapshot, const char* output = "");

// Set by SIGINT, which also tells the display (Display::OnBreak); acted on
// by the next ReadKey or console write.
extern volatile std::sig_atomic_t breakPending;

// Where EndProcess goes instead of ending the process, for a harness that
// runs the program inside another one. It must not return.
using EndHook = void (*)(int exitCode);
void SetEndHook(EndHook hook);

// Bytes for the program's standard output: to the display, which may hold
// them back, or straight to file descriptor 1; the host ends lines with LF.
void WriteProgramOutput(const char* bytes, size_t count);

// Snapshots, when a folder is set.
void SnapshotScreen();
void SnapshotFinal();

}  // namespace host
