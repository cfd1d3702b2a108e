// Sixel: the first picture whole, then the band of rows that changed.
#include <algorithm>

#include "platform/host/displays/terminal/PixelDrawer.h"

namespace host {
namespace {

class SixelDrawer final : public PixelDrawer {
 public:
  SixelDrawer(bool squareAspect, const TextArea& area, const TerminalAnswers& answers)
      : PixelDrawer(squareAspect, area, answers, answers.sixelMaxWidth, answers.sixelMaxHeight,
                    true) {}

  // Erasing the screen takes sixel images away with the text.
  std::string Leavings() const override { return ""; }

 private:
  void Send(const ScaledPicture& next, const ScaledPicture& shown, bool whole, int cellHeight,
            std::string& out) override {
    int width = next.width, height = next.height;
    int first = 0, last = height - 1;
    if (whole) {
      out += kClearSequence;
    } else {
      while (first < height &&
             std::equal(next.Row(first), next.Row(first) + width, shown.Row(first))) {
        ++first;
      }
      while (last > first && std::equal(next.Row(last), next.Row(last) + width, shown.Row(last))) {
        --last;
      }
      first -= first % cellHeight;  // an image starts at the top of a text line
    }
    AppendCursorTo(out, first / cellHeight + 1, 1);
    AppendSixel(out, next, first, last);
  }
};

}  // namespace

std::unique_ptr<TerminalDrawer> MakeSixelDrawer(bool squareAspect, const TextArea& area,
                                                const TerminalAnswers& answers) {
  return std::make_unique<SixelDrawer>(squareAspect, area, answers);
}

}  // namespace host
