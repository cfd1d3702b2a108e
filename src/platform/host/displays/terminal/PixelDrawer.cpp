#include "platform/host/displays/terminal/PixelDrawer.h"

#include <algorithm>

namespace host {

void AppendCursorTo(std::string& out, int row, int column) {
  out += "\x1b[";
  out += std::to_string(row);
  out += ';';
  out += std::to_string(column);
  out += 'H';
}

PixelDrawer::PixelDrawer(bool squareAspect, const TextArea& area, const TerminalAnswers& answers,
                         int limitWidth, int limitHeight, bool leaveLastLine)
    : squareAspect_(squareAspect),
      limitWidth_(limitWidth),
      limitHeight_(limitHeight),
      leaveLastLine_(leaveLastLine) {
  if (area.width > 0 && area.height > 0) {
    cellWidth_ = area.width / area.columns;
    cellHeight_ = area.height / area.rows;
  } else if (answers.areaWidth > 0 && answers.columns > 0 && answers.rows > 0) {
    cellWidth_ = answers.areaWidth / answers.columns;
    cellHeight_ = answers.areaHeight / answers.rows;
  }
  if (cellWidth_ <= 0 || cellHeight_ <= 0) {
    cellWidth_ = 8;  // a common cell, for a terminal that tells no sizes
    cellHeight_ = 16;
  }
}

void PixelDrawer::Draw(const GraphicsScreen& screen, bool resized, std::string& out) {
  TextArea area = TerminalSize();
  int areaWidth = area.width > 0 ? area.width : area.columns * cellWidth_;
  int areaHeight = area.height > 0 ? area.height : area.rows * cellHeight_;
  if (area.height > 0 && area.rows > 0) cellHeight_ = area.height / area.rows;
  if (leaveLastLine_) areaHeight -= areaHeight / std::max(area.rows, 1);
  int width = 0, height = 0;
  PixelPictureSize(areaWidth, areaHeight, limitWidth_, limitHeight_, squareAspect_, width, height);
  if (width < 1 || height < 1) return;  // no room: nothing to show
  ScalePicture(screen, width, height, next_);
  bool whole = resized || !shownSize_ || width != shown_.width || height != shown_.height;
  if (!whole && next_.pixels == shown_.pixels) return;
  Send(next_, shown_, whole, cellHeight_, out);
  std::swap(shown_, next_);
  shownSize_ = true;
}

}  // namespace host
