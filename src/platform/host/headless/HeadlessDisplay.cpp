// A display that shows nothing and has no keys of its own: the key script
// and the snapshots are all there is. Out of keys means Ctrl-Break, so a run
// never waits for ever.
#include "platform/host/Display.h"

namespace host {
namespace {

class HeadlessDisplay final : public Display {
 public:
  bool OpenGraphics(const GraphicsScreen&) override { return true; }
  void CloseGraphics() override {}
  void Present(const GraphicsScreen&) override {}
  KeyEvent WaitKey() override { return BreakKey(); }
};

}  // namespace

std::unique_ptr<Display> MakeHeadlessDisplay() { return std::make_unique<HeadlessDisplay>(); }

}  // namespace host
