// Text console and keyboard through the video and keyboard BIOS.
#include "platform/Crt.h"

#include "platform/dos/Bios.h"

namespace {

using dos::Registers;

constexpr uint8_t kColumns = 80;
constexpr uint8_t kRows = 25;

// A key without a character leaves its scan code for the next call.
uint8_t g_pendingScanCode = 0;
bool g_scanCodePending = false;

void CursorAt(uint8_t& row, uint8_t& column) {
  Registers r;
  r.ax = 0x0300;
  dos::Int10(r);
  row = static_cast<uint8_t>(dos::HighByte(r.dx));
  column = static_cast<uint8_t>(dos::LowByte(r.dx));
}

void MoveCursor(uint8_t row, uint8_t column) {
  Registers r;
  r.ax = 0x0200;
  r.dx = static_cast<uint16_t>(row << 8 | column);
  dos::Int10(r);
}

// Scrolls the whole screen up by lines (0: clears it) in the text colour.
void ScrollUp(uint8_t lines) {
  Registers r;
  r.ax = static_cast<uint16_t>(0x0600 | lines);
  r.bx = static_cast<uint16_t>(dos::StartAttribute << 8);
  r.cx = 0;
  r.dx = static_cast<uint16_t>((kRows - 1) << 8 | (kColumns - 1));
  dos::Int10(r);
}

void NextLine(uint8_t& row) {
  if (row == kRows - 1) {
    ScrollUp(1);
  } else {
    ++row;
  }
}

// The console is the text screen. In a graphics mode its characters go to
// text memory the adapter does not show, as with a direct-video console:
// the picture stays as it is.
bool InTextMode() {
  Registers r;
  r.ax = 0x0F00;
  dos::Int10(r);
  uint8_t mode = static_cast<uint8_t>(dos::LowByte(r.ax) & 0x7F);
  return mode <= 3 || mode == 7;
}

void PutCharacter(uint8_t c) {
  if (!InTextMode()) return;
  uint8_t row, column;
  CursorAt(row, column);
  switch (c) {
    case '\r':
      column = 0;
      break;
    case '\n':
      NextLine(row);
      break;
    case '\b':
      if (column > 0) --column;
      break;
    case 7:  // bell
      return;
    default: {
      Registers r;
      r.ax = static_cast<uint16_t>(0x0900 | c);
      r.bx = dos::StartAttribute;
      r.cx = 1;
      dos::Int10(r);
      if (++column == kColumns) {
        column = 0;
        NextLine(row);
      }
    }
  }
  MoveCursor(row, column);
}

}  // namespace

void TextMode(int16_t) {
  Registers r;
  r.ax = 0x0003;
  dos::Int10(r);
  // The mode switch clears in grey on black; the console's own colour it is.
  ScrollUp(0);
  MoveCursor(0, 0);
}

char ReadKey() {
  dos::CheckBreak();
  if (g_scanCodePending) {
    g_scanCodePending = false;
    return static_cast<char>(g_pendingScanCode);
  }
  Registers r;
  r.ax = 0x0000;
  dos::Int16(r);
  uint8_t character = static_cast<uint8_t>(dos::LowByte(r.ax));
  // Ctrl+C stops the program as Ctrl-Break does, which leaves a 0000 key
  // behind it.
  if (character == 3) dos::NoteBreak();
  dos::CheckBreak();
  if (character == 0) {
    g_pendingScanCode = static_cast<uint8_t>(dos::HighByte(r.ax));
    g_scanCodePending = true;
  }
  return static_cast<char>(character);
}

void Write(const PString& Text) {
  dos::CheckBreak();
  for (uint8_t i = 0; i < Text.Length; ++i) PutCharacter(static_cast<uint8_t>(Text.Chars[i]));
}

void WriteLn() {
  dos::CheckBreak();
  PutCharacter('\r');
  PutCharacter('\n');
}
