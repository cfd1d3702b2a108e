#include "platform/host/Machine.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/Machine.h"
#include "platform/host/BreakWatch.h"

namespace host {
namespace {

std::unique_ptr<Machine> g_machine;
EndHook g_endHook = nullptr;

// The display told about Ctrl-Break from the signal handler; set only while
// the machine holds it.
Display* volatile g_breakListener = nullptr;

void OnInterrupt(int) {
  breakPending = 1;
  if (Display* display = g_breakListener) display->OnBreak();
  WatchBreak();
}

void ClearText(TextScreen& t, uint8_t attribute) {
  std::memset(t.chars, ' ', sizeof t.chars);
  std::memset(t.attrs, attribute, sizeof t.attrs);
}

}  // namespace

volatile std::sig_atomic_t breakPending = 0;

Machine::~Machine() {
  for (void* block : heapBlocks) std::free(block);
  for (const auto& [fd, file] : openFiles) ::close(fd);
}

void* Machine::operator new(size_t size) {
  void* record = std::calloc(1, size);
  if (record == nullptr) throw std::bad_alloc();
  return record;
}

void Machine::operator delete(void* record) { std::free(record); }

namespace {

// A record of its own: default-initialised, so that the screen stays the
// zeroed pages calloc gave.
std::unique_ptr<Machine> NewMachine() {
  std::unique_ptr<Machine> m(new Machine);
  m->graphicsFresh = true;
  return m;
}

}  // namespace

Machine& TheMachine() {
  if (!g_machine) g_machine = NewMachine();
  return *g_machine;
}

void PowerOnMachine(const Settings& settings, std::unique_ptr<Display> display) {
  g_breakListener = nullptr;
  if (g_machine) {
    // The record is used again rather than given back and taken anew, so a
    // run in the same process (a fuzzer's) costs no fresh pages.
    g_machine->~Machine();
    ::new (g_machine.get()) Machine;  // the screen as the last run left it
  } else {
    g_machine = NewMachine();
  }
  Machine& m = *g_machine;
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
  signal(SIGPIPE, SIG_IGN);
}

void EnterTextMode() {
  Machine& m = TheMachine();
  if (m.displayOpen) {
    m.display->CloseGraphics();
    m.displayOpen = false;
  }
  m.graphicsShown = false;
  ClearText(m.text, m.startAttribute);
}

void SetEndHook(EndHook hook) { g_endHook = hook; }

void EndAbandoningDisplay(int exitCode, bool finalSnapshot, const char* output) {
  if (finalSnapshot) {
    SnapshotFinal();
    std::fflush(stdout);
  }
  if (Display* display = g_breakListener) display->Abandon();
  Display::WriteToStandardOutput(output, std::strlen(output));
  ::_exit(exitCode);
}

void EndProcess(int exitCode) {
  Machine& m = TheMachine();
  SnapshotFinal();
  if (m.display) m.display->Shutdown();
  std::fflush(stdout);
  if (g_endHook != nullptr) g_endHook(exitCode);
  std::exit(exitCode);
}

void WriteProgramOutput(const char* bytes, size_t count) {
  std::string out;
  out.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    if (bytes[i] != '\r') out += bytes[i];  // the host ends lines with LF alone
  }
  Machine& m = TheMachine();
  if (m.display) {
    m.display->WriteOutput(out.data(), out.size());
  } else {
    Display::WriteToStandardOutput(out.data(), out.size());
  }
}

}  // namespace host

// The machine contract's end and heap.

void machine::EndProcess(uint16_t ExitCode) { host::EndProcess(ExitCode); }

void* machine::Allocate(uint16_t Size) {
  host::Machine& m = host::TheMachine();
  const auto& limit = m.settings.heapLimit;
  if (limit && (*limit < m.heapUsed || *limit - m.heapUsed < Size)) return nullptr;
  void* block = std::malloc(Size == 0 ? 1 : Size);
  if (block == nullptr) return nullptr;
  m.heapBlocks.push_back(block);
  m.heapUsed += Size;
  return block;
}
