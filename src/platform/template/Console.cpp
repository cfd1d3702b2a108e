// The text console: an 80 x 25 array nobody is shown, and console text
// streamed to standard output as it is written, CR LF and all.
#include <cstdio>

#include "platform/Machine.h"
#include "platform/template/MachineState.h"

using template_machine::TheMachine;

// 80 x 25 colour text, cleared in the console's colour, the cursor
// top-left; leaves the graphics mode if it is up.
void machine::EnterTextMode() {
  TheMachine.graphicsShown = false;
  template_machine::ClearText();
}

// Where the cursor is as the program starts: this machine's text screen
// starts blank.
void machine::TextCursor(int& Row, int& Column) { Row = Column = 0; }

// In the graphics mode too, where the picture must stay as it is: the text
// array is not what the monitor shows then.
void machine::PutCell(int Row, int Column, uint8_t Character) {
  TheMachine.textChars[Row][Column] = Character;
  TheMachine.textAttrs[Row][Column] = TheMachine.consoleColour;
}

// The bottom line comes in blank, in the console's colour.
void machine::ScrollTextUp() {
  for (int row = 0; row + 1 < template_machine::kTextRows; ++row) {
    for (int column = 0; column < template_machine::kTextColumns; ++column) {
      TheMachine.textChars[row][column] = TheMachine.textChars[row + 1][column];
      TheMachine.textAttrs[row][column] = TheMachine.textAttrs[row + 1][column];
    }
  }
  for (int column = 0; column < template_machine::kTextColumns; ++column) {
    TheMachine.textChars[template_machine::kTextRows - 1][column] = ' ';
    TheMachine.textAttrs[template_machine::kTextRows - 1][column] = TheMachine.consoleColour;
  }
}

// No cursor is shown.
void machine::MoveCursor(int, int) {}

void machine::EchoConsole(const char* Bytes, uint16_t Count) {
  std::fwrite(Bytes, 1, Count, stdout);
}

// The runtime error stop's line, in whichever mode.
void machine::WriteStandardOutput(const char* Bytes, uint16_t Count) {
  std::fwrite(Bytes, 1, Count, stdout);
}
