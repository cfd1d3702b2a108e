#pragma once
// Internal to the terminal display.
// One drawer for each way the terminal display shows the screen: half
// blocks, sixel, kitty graphics. Each brings the terminal up to date with
// the screen in as few bytes as it can, and says what it leaves on the
// terminal that giving it back must take away.
#include <memory>
#include <string>

#include "platform/host/displays/terminal/TerminalPicture.h"
#include "platform/host/displays/terminal/TerminalQuestions.h"
#include "platform/host/displays/terminal/TerminalSession.h"
#include "platform/host/pc/Screen.h"

namespace host {

class TerminalDrawer {
 public:
  virtual ~TerminalDrawer() = default;
  // The bytes that take away what this output leaves besides text.
  virtual std::string Leavings() const = 0;
  // The program is about to wait for a key; area: its last drawing call's.
  virtual void Presented(const ScreenArea&) {}
  // Appends what makes the terminal show the screen. resized: what the
  // terminal shows is unknown (a resize, a return from a stop).
  virtual void Draw(const GraphicsScreen& screen, bool resized, std::string& out) = 0;
  // A mouse report. True when the view moved, so that it is drawn again.
  virtual bool OnMouse(const TerminalReply&) { return false; }
};

// Half blocks on a text area of area.columns x area.rows cells.
std::unique_ptr<TerminalDrawer> MakeBlocksDrawer(TerminalColours colours, const TextArea& area);

// The pixel outputs: the picture at 4:3 or with square pixels, on cells
// measured from the text area and the answers.
std::unique_ptr<TerminalDrawer> MakeSixelDrawer(bool squareAspect, const TextArea& area,
                                                const TerminalAnswers& answers);
std::unique_ptr<TerminalDrawer> MakeKittyDrawer(bool squareAspect, const TextArea& area,
                                                const TerminalAnswers& answers);

// What half blocks and kitty images leave (sixel images go with the text):
// before the output is known, giving back takes both.
std::string BlocksLeavings();
std::string KittyLeavings();

}  // namespace host
