#pragma once
// Internal to the terminal display.
// One drawer for each way the terminal display shows the screen: half
// blocks, sixel, kitty graphics. Each brings the terminal up to date with
// the screen in as few bytes as it can, and says what it leaves on the
// terminal that giving it back must take away.
#include <memory>
#include <string>

#include "platform/host/displays/terminal/TerminalGeometry.h"
#include "platform/host/displays/terminal/TerminalPicture.h"
#include "platform/host/pc/Screen.h"

namespace host {

class TerminalDrawer {
 public:
  virtual ~TerminalDrawer() = default;
  // The bytes that take away what this output leaves besides text.
  virtual std::string Leavings() const = 0;
  // The program is about to wait for a key; area: its last drawing call's.
  virtual void Presented(const ScreenArea&) {}
  // Appends what makes the terminal show the screen on a text area of that
  // geometry. resized: what the terminal shows is unknown (a resize, a
  // return from a stop).
  virtual void Draw(const GraphicsScreen& screen, const TerminalGeometry& geometry, bool resized,
                    std::string& out) = 0;
  // A mouse report. True when the view moved, so that it is drawn again.
  virtual bool OnMouse(const TerminalReply&) { return false; }
};

// Half blocks, on a text area of that geometry.
std::unique_ptr<TerminalDrawer> MakeBlocksDrawer(TerminalColours colours,
                                                 const TerminalGeometry& geometry);

// The pixel outputs: the picture at 4:3 or with square pixels. Sixel images
// are at most as large as the answers say the terminal takes.
std::unique_ptr<TerminalDrawer> MakeSixelDrawer(bool squareAspect, const TerminalAnswers& answers);
std::unique_ptr<TerminalDrawer> MakeKittyDrawer(bool squareAspect);

// What half blocks and kitty images leave (sixel images go with the text):
// before the output is known, giving back takes both.
std::string BlocksLeavings();
std::string KittyLeavings();

}  // namespace host
