// A display that shows nothing and has no keys of its own: the key script
// and the snapshots are all there is. Out of keys means Ctrl-Break, so a run
// never waits for ever.
#include "platform/host/displays/headless/HeadlessDisplay.h"

namespace host {
namespace {

class HeadlessDisplay final : public Display {
 public:
  bool OpenGraphics(const GraphicsScreen&) override { return true; }
  void CloseGraphics() override {}
  void Present(const GraphicsScreen&) override {}
  KeyEvent WaitKey() override { return BreakKey(); }
};

bool CanRunHere() { return true; }

std::unique_ptr<Display> Create(const SettingValues&) { return MakeHeadlessDisplay(); }

const SettingRow* const kSettings[] = {nullptr};

}  // namespace

std::unique_ptr<Display> MakeHeadlessDisplay() { return std::make_unique<HeadlessDisplay>(); }

extern const DisplayEntry kHeadlessDisplay = {
    "headless", "shows nothing: the key script and the snapshots are all",
    true,       kSettings,
    CanRunHere, Create};

}  // namespace host
