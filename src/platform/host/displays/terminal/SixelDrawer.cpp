// Sixel: the first picture whole, then the band of rows that changed, on
// text line and sixel band boundaries (TerminalGeometry.h).
#include <algorithm>

#include "platform/host/displays/terminal/PixelDrawer.h"

namespace host {
namespace {

class SixelDrawer final : public PixelDrawer {
 public:
  SixelDrawer(bool squareAspect, const TerminalAnswers& answers)
      : PixelDrawer(squareAspect, answers.sixelMaxWidth, answers.sixelMaxHeight, true) {}

  // Erasing the screen takes sixel images away with the text.
  std::string Leavings() const override { return ""; }

 private:
  void Send(const ScaledPicture& next, const ScaledPicture& shown, bool whole, int cellHeight,
            std::string& out) override {
    int width = next.width, height = next.height;
    RowBand band{0, height};
    if (whole) {
      out += kClearSequence;
    } else {
      int first = 0, last = height - 1;
      while (first < height &&
             std::equal(next.Row(first), next.Row(first) + width, shown.Row(first))) {
        ++first;
      }
      while (last > first && std::equal(next.Row(last), next.Row(last) + width, shown.Row(last))) {
        --last;
      }
      band = SixelBand(first, last, height, cellHeight);
    }
    AppendCursorTo(out, band.first / cellHeight + 1, 1);
    AppendSixel(out, next, band.first, band.end - 1);
  }
};

}  // namespace

std::unique_ptr<TerminalDrawer> MakeSixelDrawer(bool squareAspect, const TerminalAnswers& answers) {
  return std::make_unique<SixelDrawer>(squareAspect, answers);
}

}  // namespace host
