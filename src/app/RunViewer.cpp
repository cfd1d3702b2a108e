#include "app/CaptureBox.h"
#include "app/Globals.h"
#include "app/Program.h"
#include "platform/Crt.h"
#include "platform/Graph.h"
#include "platform/System.h"

namespace {

constexpr char KeyForward = 77;  // right arrow's scan code, and 'M'
constexpr char KeyBack = 75;     // left arrow's scan code, and 'K'
constexpr char KeyEscape = 27;

}  // namespace

void RunViewer() {
  SetTextStyle(DefaultFont, HorizDir, 1);
  SetColor(15);
  OutTextXY(0, 0, Str("Press LEFT or RIGHT to rotate, ESC to quit"));
  FrameIndex = 1;
  FrameCount = MaxFrames;
  // Characters count one by one: an arrow's leading 0 just shows the same
  // frame again, and its scan code then steps.
  do {
    PutImage(CaptureLeft, CaptureTop, Frames[FrameIndex], CopyPut);
    Key = ReadKey();
    if (Key == KeyForward) {
      ++FrameIndex;
      if (FrameIndex > FrameCount) FrameIndex = 1;
    } else if (Key == KeyBack) {
      --FrameIndex;
      if (FrameIndex < 1) FrameIndex = FrameCount;
    }
  } while (Key != KeyEscape);
  CloseGraph();
  TextMode(CO80);
  Halt(0);
}
