#include "platform/host/Machine.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/GraphCore.h"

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
}

void ScrollUp(TextScreen& t, uint8_t attribute) {
  std::memmove(t.chars[0], t.chars[1], sizeof t.chars[0] * (kTextRows - 1));
  std::memmove(t.attrs[0], t.attrs[1], sizeof t.attrs[0] * (kTextRows - 1));
  std::memset(t.chars[kTextRows - 1], ' ', kTextColumns);
  std::memset(t.attrs[kTextRows - 1], attribute, kTextColumns);
}

void NextLine(TextScreen& t, uint8_t attribute) {
  if (t.cursorRow == kTextRows - 1) {
    ScrollUp(t, attribute);
  } else {
    ++t.cursorRow;
  }
}

// One byte onto the text screen, as the console's own output does it.
void PutTextByte(TextScreen& t, uint8_t c, uint8_t attribute) {
  switch (c) {
    case '\r':
      t.cursorColumn = 0;
      return;
    case '\n':
      NextLine(t, attribute);
      return;
    case '\b':
      if (t.cursorColumn > 0) --t.cursorColumn;
      return;
    case 7:  // bell
      return;
    default:
      t.chars[t.cursorRow][t.cursorColumn] = c;
      t.attrs[t.cursorRow][t.cursorColumn] = attribute;
      if (++t.cursorColumn == kTextColumns) {
        t.cursorColumn = 0;
        NextLine(t, attribute);
      }
  }
}

}  // namespace

volatile std::sig_atomic_t breakPending = 0;

Machine& TheMachine() {
  if (!g_machine) g_machine = std::make_unique<Machine>();
  return *g_machine;
}

void BootMachine(const Settings& settings, std::unique_ptr<Display> display) {
  g_breakListener = nullptr;
  g_machine = std::make_unique<Machine>();
  ResetGraphState();
  Machine& m = *g_machine;
  m.settings = settings;
  m.display = std::move(display);
  g_breakListener = m.display.get();
  std::memset(m.text.chars, ' ', sizeof m.text.chars);
  std::memset(m.text.attrs, m.startAttribute, sizeof m.text.attrs);
  breakPending = 0;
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
  std::memset(m.text.chars, ' ', sizeof m.text.chars);
  std::memset(m.text.attrs, m.startAttribute, sizeof m.text.attrs);
  m.text.cursorRow = m.text.cursorColumn = 0;
}

void SetEndHook(EndHook hook) { g_endHook = hook; }

void EndProcess(int exitCode) {
  Machine& m = TheMachine();
  SnapshotFinal();
  if (m.display) m.display->Shutdown();
  std::fflush(stdout);
  if (g_endHook != nullptr) g_endHook(exitCode);
  std::exit(exitCode);
}

void ConsoleWrite(const char* bytes, size_t count) {
  Machine& m = TheMachine();
  std::string out;
  for (size_t i = 0; i < count; ++i) {
    uint8_t c = static_cast<uint8_t>(bytes[i]);
    PutTextByte(m.text, c, m.startAttribute);
    if (c != '\r') out += static_cast<char>(c);  // the host ends lines with LF alone
  }
  if (m.display) {
    m.display->WriteOutput(out.data(), out.size());
  } else {
    Display::WriteToStandardOutput(out.data(), out.size());
  }
}

void CheckBreak() {
  if (!breakPending) return;
  breakPending = 0;
  Machine& m = TheMachine();
  m.keyBuffer.clear();
  ConsoleWrite("^C\r\n", 4);
  EndProcess(255);
}

void RuntimeErrorStop(uint16_t code) {
  char line[64];
  // The code location is fixed: the hosted runtime has no segments to name.
  int n = std::snprintf(line, sizeof line, "Runtime error %03u at 0000:0000.\n",
                        static_cast<unsigned>(code));
  Machine& m = TheMachine();
  if (m.display) {
    m.display->WriteOutput(line, static_cast<size_t>(n));
  } else {
    Display::WriteToStandardOutput(line, static_cast<size_t>(n));
  }
  EndProcess(code);
}

}  // namespace host
