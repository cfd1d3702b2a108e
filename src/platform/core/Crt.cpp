// The text console and the keyboard, the same on every machine: the
// console's character rules over the machine's text cells, and ReadKey's
// "0, then the scan code" over the machine's keys.
#include "platform/Crt.h"

#include "platform/Machine.h"
#include "platform/System.h"
#include "platform/core/CrtCore.h"
#include "platform/core/GraphState.h"

namespace {

constexpr int kColumns = 80;
constexpr int kRows = 25;

struct ConsoleState {
  int row = 0;
  int column = 0;
  bool scanCodePending = false;  // the second half of a key without a character
  uint8_t scanCode = 0;
};

ConsoleState TheConsole;

void NextLine() {
  if (TheConsole.row == kRows - 1) {
    machine::ScrollTextUp();
  } else {
    ++TheConsole.row;
  }
}

void PutByte(uint8_t c) {
  switch (c) {
    case '\r':
      TheConsole.column = 0;
      return;
    case '\n':
      NextLine();
      return;
    case '\b':
      if (TheConsole.column > 0) --TheConsole.column;
      return;
    case 7:  // bell
      return;
    default:
      machine::PutCell(TheConsole.row, TheConsole.column, c);
      if (++TheConsole.column == kColumns) {
        TheConsole.column = 0;
        NextLine();
      }
  }
}

[[noreturn]] void StopOnBreak();

}  // namespace

void ResetConsole() {
  TheConsole = ConsoleState{};
  machine::TextCursor(TheConsole.row, TheConsole.column);
}

void ConsoleCleared() {
  TheConsole.row = 0;
  TheConsole.column = 0;
}

void ConsoleWrite(const char* Bytes, uint16_t Count) {
  for (uint16_t i = 0; i < Count; ++i) PutByte(static_cast<uint8_t>(Bytes[i]));
  machine::MoveCursor(TheConsole.row, TheConsole.column);
  machine::EchoConsole(Bytes, Count);
}

namespace {

[[noreturn]] void StopOnBreak() {
  machine::DropTypedKeys();
  TheConsole.scanCodePending = false;
  ConsoleWrite("^C\r\n", 4);
  Halt(255);
}

}  // namespace

void CheckBreak() {
  if (machine::TakeBreak()) StopOnBreak();
}

// Every text mode is shown as 80 x 25: the program only asks for that one.
void TextMode(int16_t) {
  machine::EnterTextMode();
  ConsoleCleared();
}

char ReadKey() {
  CheckBreak();
  machine::KeyWanted(TheGraph.lastDrawn);
  if (TheConsole.scanCodePending) {
    TheConsole.scanCodePending = false;
    return static_cast<char>(TheConsole.scanCode);
  }
  machine::TypedKey key = machine::WaitKey();
  CheckBreak();  // a break that came while waiting
  switch (key.kind) {
    case machine::TypedKey::Kind::Break:
      StopOnBreak();  // ends the run: nothing falls through to Extended
    case machine::TypedKey::Kind::Extended:
      TheConsole.scanCode = key.code;
      TheConsole.scanCodePending = true;
      return 0;
    case machine::TypedKey::Kind::Character:
      break;
  }
  return static_cast<char>(key.code);
}

void Write(const PString& Text) {
  CheckBreak();
  ConsoleWrite(Text.Chars, Text.Length);
}

void WriteLn() {
  CheckBreak();
  ConsoleWrite("\r\n", 2);
}
