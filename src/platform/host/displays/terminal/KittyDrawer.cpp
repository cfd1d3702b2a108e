// Kitty graphics: the picture replaced whole under one id at each change,
// placed at the top left without moving the cursor, so it may take the last
// line too.
#include "platform/host/displays/terminal/PixelDrawer.h"

namespace host {
namespace {

// The kitty image the display shows, under this id.
constexpr int kKittyImageId = 7350;

class KittyDrawer final : public PixelDrawer {
 public:
  explicit KittyDrawer(bool squareAspect) : PixelDrawer(squareAspect, 0, 0, false) {}

  std::string Leavings() const override { return KittyLeavings(); }

 private:
  void Send(const ScaledPicture& next, const ScaledPicture&, bool, int, std::string& out) override {
    AppendCursorTo(out, 1, 1);
    AppendKittyImage(out, next, kKittyImageId);
  }
};

}  // namespace

std::string KittyLeavings() {
  std::string erase;
  AppendKittyDelete(erase, kKittyImageId);
  return erase;
}

std::unique_ptr<TerminalDrawer> MakeKittyDrawer(bool squareAspect) {
  return std::make_unique<KittyDrawer>(squareAspect);
}

}  // namespace host
