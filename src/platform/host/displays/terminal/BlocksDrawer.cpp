// Half blocks: the cells that changed, the view that follows what the
// program drew last, and mouse reports that move the view while there is
// more to see than fits.
#include "platform/host/displays/terminal/TerminalDrawer.h"

namespace host {
namespace {

// Mouse reports of presses, drags and the wheel, in SGR form; and off.
constexpr char kMouseOnSequence[] = "\x1b[?1002h\x1b[?1006h";
constexpr char kMouseOffSequence[] = "\x1b[?1002l\x1b[?1006l";

class BlocksDrawer final : public TerminalDrawer {
 public:
  BlocksDrawer(TerminalColours colours, const TerminalGeometry& geometry) : colours_(colours) {
    picture_.Reset(geometry.columns, geometry.rows);
  }

  std::string Leavings() const override { return BlocksLeavings(); }

  void Presented(const ScreenArea& lastDrawn) override {
    lastDrawn_ = lastDrawn;
    picture_.Follow(lastDrawn_);
  }

  void Draw(const GraphicsScreen& screen, const TerminalGeometry& geometry, bool resized,
            std::string& out) override {
    if (resized) {
      picture_.Reset(geometry.columns, geometry.rows);
      picture_.Follow(lastDrawn_);
      out += kClearSequence;
      mouseOn_ = false;
      mouseKnown_ = false;
    }
    // The mouse moves the view only where there is more to see.
    bool wantMouse = !picture_.Fits();
    if (!mouseKnown_ || wantMouse != mouseOn_) {
      out += wantMouse ? kMouseOnSequence : kMouseOffSequence;
      mouseOn_ = wantMouse;
      mouseKnown_ = true;
    }
    picture_.Update(screen, colours_, out);
  }

  // The wheel moves the view a few cells, a drag with the first button
  // takes the screen along.
  bool OnMouse(const TerminalReply& mouse) override {
    constexpr int kWheelRows = 3, kWheelColumns = 6;
    constexpr int kMotion = 32, kWheel = 64, kShift = 4;
    int button = mouse.button & ~(kShift | 8 | 16);  // Shift, Alt, Ctrl aside
    bool shift = (mouse.button & kShift) != 0;
    if (button & kWheel) {
      int direction = button & 3;  // 0 up, 1 down, 2 left, 3 right
      if (direction >= 2 || shift) {
        picture_.MoveBy(direction == 0 || direction == 2 ? -kWheelColumns : kWheelColumns, 0);
      } else {
        picture_.MoveBy(0, direction == 0 ? -kWheelRows : kWheelRows);
      }
      return true;
    }
    if (button == 0 && !mouse.yes) {  // first button pressed
      dragging_ = true;
      dragColumn_ = mouse.width;
      dragRow_ = mouse.height;
    } else if (button == kMotion && dragging_) {
      picture_.MoveBy(dragColumn_ - mouse.width, dragRow_ - mouse.height);
      dragColumn_ = mouse.width;
      dragRow_ = mouse.height;
      return true;
    } else if (mouse.yes) {
      dragging_ = false;
    }
    return false;
  }

 private:
  TerminalColours colours_;
  TerminalPicture picture_;
  ScreenArea lastDrawn_;
  bool mouseOn_ = false, mouseKnown_ = false;
  bool dragging_ = false;
  int dragColumn_ = 0, dragRow_ = 0;
};

}  // namespace

std::string BlocksLeavings() { return kMouseOffSequence; }

std::unique_ptr<TerminalDrawer> MakeBlocksDrawer(TerminalColours colours,
                                                 const TerminalGeometry& geometry) {
  return std::make_unique<BlocksDrawer>(colours, geometry);
}

}  // namespace host
