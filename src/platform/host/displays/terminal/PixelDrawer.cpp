#include "platform/host/displays/terminal/PixelDrawer.h"

namespace host {

void AppendCursorTo(std::string& out, int row, int column) {
  out += "\x1b[";
  out += std::to_string(row);
  out += ';';
  out += std::to_string(column);
  out += 'H';
}

void PixelDrawer::Draw(const GraphicsScreen& screen, const TerminalGeometry& geometry, bool resized,
                       std::string& out) {
  int width = 0, height = 0;
  PicturePixels(geometry, leaveLastLine_, limitWidth_, limitHeight_, squareAspect_, width, height);
  if (width < 1 || height < 1) return;  // no room: nothing to show
  ScalePicture(screen, width, height, next_);
  bool whole = resized || !shownSize_ || width != shown_.width || height != shown_.height;
  if (!whole && next_.pixels == shown_.pixels) return;
  Send(next_, shown_, whole, geometry.cellHeight, out);
  // The cursor home again: where a sixel image leaves it, near the foot,
  // a terminal made smaller (xterm) pushes its main screen's lines away.
  out += "\x1b[H";
  std::swap(shown_, next_);
  shownSize_ = true;
}

}  // namespace host
