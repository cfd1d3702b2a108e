#pragma once
// Internal to the terminal display.
// What the sixel and kitty drawers share: the picture sized to the text
// area, scaled by the shared rule, and the picture last shown, so that a
// drawing sends only what changed.
#include <string>

#include "platform/host/displays/terminal/TerminalDrawer.h"
#include "platform/host/displays/terminal/TerminalImage.h"

namespace host {

class PixelDrawer : public TerminalDrawer {
 public:
  void Draw(const GraphicsScreen& screen, const TerminalGeometry& geometry, bool resized,
            std::string& out) final;

 protected:
  // limitWidth x limitHeight: the largest image the terminal takes (0: no
  // limit). leaveLastLine: an image reaching the last line scrolls the
  // screen.
  PixelDrawer(bool squareAspect, int limitWidth, int limitHeight, bool leaveLastLine)
      : squareAspect_(squareAspect),
        limitWidth_(limitWidth),
        limitHeight_(limitHeight),
        leaveLastLine_(leaveLastLine) {}

  // Appends what shows next: all of it where whole, else what differs from
  // shown (of the same size). cellHeight: a text line's height in pixels.
  virtual void Send(const ScaledPicture& next, const ScaledPicture& shown, bool whole,
                    int cellHeight, std::string& out) = 0;

 private:
  bool squareAspect_;
  int limitWidth_, limitHeight_;
  bool leaveLastLine_;
  ScaledPicture shown_, next_;
  bool shownSize_ = false;
};

// Where the cursor goes for a row and column counted from 1.
void AppendCursorTo(std::string& out, int row, int column);

}  // namespace host
