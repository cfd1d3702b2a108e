#include "platform/host/pc/MachineState.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/host/run/BreakWatch.h"

namespace host {
namespace {

// The one machine, in the program's own zeroed storage rather than a
// mapping of its own made at start and given back at the end: its screen's
// pages are faulted in only where drawn on. It is never destroyed; the
// process's end closes and frees what it holds.
alignas(MachineState) unsigned char g_record[sizeof(MachineState)];
MachineState* g_machine = nullptr;

// The display told about Ctrl-Break from the signal handler; set only while
// the machine holds it.
Display* volatile g_breakListener = nullptr;

void OnInterrupt(int) {
  breakPending = 1;
  if (Display* display = g_breakListener) display->OnBreak();
  WatchBreak();
}

}  // namespace

volatile std::sig_atomic_t breakPending = 0;

void ClearText(TextScreen& t, uint8_t attribute) {
  std::memset(t.chars, ' ', sizeof t.chars);
  std::memset(t.attrs, attribute, sizeof t.attrs);
}

Display* BreakListener() { return g_breakListener; }

MachineState::~MachineState() {
  for (void* block : heapBlocks) std::free(block);
  for (const auto& [fd, file] : openFiles) ::close(fd);
}

namespace {

// Default-initialised, so that the screen stays the zeroed pages it is.
MachineState* NewMachine() {
  auto* m = ::new (g_record) MachineState;
  m->graphicsFresh = true;
  return m;
}

}  // namespace

MachineState& TheMachine() {
  if (g_machine == nullptr) g_machine = NewMachine();
  return *g_machine;
}

void PowerOnMachine(const Settings& settings, std::unique_ptr<Display> display) {
  g_breakListener = nullptr;
  if (g_machine) {
    // The record is used again rather than given back and taken anew, so a
    // run in the same process (a fuzzer's) costs no fresh pages.
    g_machine->~MachineState();
    ::new (g_machine) MachineState;  // the screen as the last run left it
  } else {
    g_machine = NewMachine();
  }
  MachineState& m = *g_machine;
  m.settings = settings;
  m.display = std::move(display);
  g_breakListener = m.display.get();
  ClearText(m.text, m.startAttribute);
  breakPending = 0;
}

void TakeProcessSignals() {
  StartBreakWatch();
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);  // no SA_RESTART: a blocked wait wakes up
  // Output that nobody reads is dropped, as the PC's console would.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, nullptr);
}

}  // namespace host
