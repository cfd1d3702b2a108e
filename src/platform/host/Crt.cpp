// Text console and keyboard of the machine.
#include "platform/Crt.h"

#include "platform/GraphCore.h"
#include "platform/host/Machine.h"

// Every text mode is shown as 80 x 25: the program only asks for that one.
void TextMode(int16_t) { host::EnterTextMode(); }

char ReadKey() {
  host::CheckBreak();
  host::Machine& m = host::TheMachine();
  if (m.graphicsShown) {
    host::SnapshotScreen();
    const DrawnArea& drawn = TheGraph.lastDrawn;
    m.graphics.lastDrawn = {drawn.left, drawn.top, drawn.right, drawn.bottom};
    m.display->Present(m.graphics);
  }
  while (m.keyBuffer.empty()) {
    host::KeyEvent key;
    if (m.scriptPosition < m.settings.keys.size()) {
      key = m.settings.keys[m.scriptPosition++];
    } else {
      key = m.display->WaitKey();
    }
    host::CheckBreak();  // a break that came while waiting
    switch (key.kind) {
      case host::KeyEvent::Kind::Character:
        m.keyBuffer.push_back(key.code);
        break;
      case host::KeyEvent::Kind::Extended:
        m.keyBuffer.push_back(0);
        m.keyBuffer.push_back(key.code);
        break;
      case host::KeyEvent::Kind::Break:
        host::breakPending = 1;
        host::CheckBreak();
        break;
    }
  }
  uint8_t c = m.keyBuffer.front();
  m.keyBuffer.pop_front();
  return static_cast<char>(c);
}

void Write(const PString& Text) {
  host::CheckBreak();
  host::ConsoleWrite(Text.Chars, Text.Length);
}

void WriteLn() {
  host::CheckBreak();
  host::ConsoleWrite("\r\n", 2);
}
