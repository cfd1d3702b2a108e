#pragma once
// The emulated PC: its screens, keyboard buffer, heap account and the way
// its programs end. The platform services work on this one machine.
#include <csignal>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "platform/host/Display.h"
#include "platform/host/Screen.h"
#include "platform/host/Settings.h"

namespace host {

struct Machine {
  Settings settings;
  std::unique_ptr<Display> display;
  GraphicsScreen graphics{};
  TextScreen text{};
  bool graphicsShown = false;  // the monitor shows the graphics screen
  bool displayOpen = false;    // the display holds the output device
  uint8_t startAttribute = 0x07;
  std::deque<uint8_t> keyBuffer;  // characters typed but not yet read
  size_t scriptPosition = 0;
  int snapshotCount = 0;
  uint64_t heapUsed = 0;
};

Machine& TheMachine();

// Powers the machine on with its settings and display; the text screen is
// blank with the cursor top-left.
void BootMachine(const Settings& settings, std::unique_ptr<Display> display);

// The monitor switches to the text screen, cleared, cursor top-left; the
// display gives its graphics device back.
void EnterTextMode();

// Ends the running program: the final snapshot, the display given back,
// output flushed, then the process ends with the code.
[[noreturn]] void EndProcess(int exitCode);

// The runtime error stop: message on standard output, then EndProcess.
[[noreturn]] void RuntimeErrorStop(uint16_t code);

// Set by SIGINT and by the displays; acted on by the next ReadKey or
// console write.
extern volatile std::sig_atomic_t breakPending;
// Ctrl-Break takes effect now if it is pending.
void CheckBreak();

// Console output: to the text screen and to standard output.
void ConsoleWrite(const char* bytes, size_t count);

// Where EndProcess goes instead of ending the process, for a harness that
// runs the program inside another one. It must not return.
using EndHook = void (*)(int exitCode);
void SetEndHook(EndHook hook);

// Snapshots, when a folder is set.
void SnapshotScreen();
void SnapshotFinal();

}  // namespace host
