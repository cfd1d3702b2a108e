// The machine's text screen, 80 x 25 characters in the console's colour;
// console text also goes to standard output as it is written.
#include <cstring>
#include <string>

#include "platform/Machine.h"
#include "platform/host/pc/MachineState.h"

namespace host {

void ShowTextScreen() {
  MachineState& m = TheMachine();
  if (m.displayOpen) {
    m.display->CloseGraphics();
    m.displayOpen = false;
  }
  m.graphicsShown = false;
  ClearText(m.text, m.startAttribute);
}

void WriteProgramOutput(const char* bytes, size_t count) {
  std::string out;
  out.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    if (bytes[i] != '\r') out += bytes[i];  // the host ends lines with LF alone
  }
  MachineState& m = TheMachine();
  if (m.display) {
    m.display->WriteOutput(out.data(), out.size());
  } else {
    Display::WriteToStandardOutput(out.data(), out.size());
  }
}

}  // namespace host

void machine::EnterTextMode() { host::ShowTextScreen(); }

void machine::TextCursor(int& Row, int& Column) { Row = Column = 0; }

void machine::PutCell(int Row, int Column, uint8_t Character) {
  host::MachineState& m = host::TheMachine();
  m.text.chars[Row][Column] = Character;
  m.text.attrs[Row][Column] = m.startAttribute;
}

void machine::ScrollTextUp() {
  host::TextScreen& t = host::TheMachine().text;
  std::memmove(t.chars[0], t.chars[1], sizeof t.chars[0] * (host::kTextRows - 1));
  std::memmove(t.attrs[0], t.attrs[1], sizeof t.attrs[0] * (host::kTextRows - 1));
  std::memset(t.chars[host::kTextRows - 1], ' ', host::kTextColumns);
  std::memset(t.attrs[host::kTextRows - 1], host::TheMachine().startAttribute, host::kTextColumns);
}

// The text screen has no cursor of its own to show.
void machine::MoveCursor(int, int) {}

void machine::EchoConsole(const char* Bytes, uint16_t Count) {
  host::WriteProgramOutput(Bytes, Count);
}

void machine::WriteStandardOutput(const char* Bytes, uint16_t Count) {
  host::WriteProgramOutput(Bytes, Count);
}
