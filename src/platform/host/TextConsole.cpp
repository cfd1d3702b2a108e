// The machine's text screen, 80 x 25 characters in the console's colour;
// console text also goes to standard output as it is written.
#include <cstring>

#include "platform/Machine.h"
#include "platform/host/Machine.h"

void machine::EnterTextMode() { host::EnterTextMode(); }

void machine::TextCursor(int& Row, int& Column) { Row = Column = 0; }

void machine::PutCell(int Row, int Column, uint8_t Character) {
  host::Machine& m = host::TheMachine();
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
