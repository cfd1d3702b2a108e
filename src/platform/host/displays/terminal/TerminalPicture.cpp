/*
 * Draws the pixel screen as text, two pixel rows to a character row: a half block shows the upper
 * pixel in the foreground colour and the lower in the background. Reset sizes the view and forgets
 * what is shown; moving and following all end in SetOrigin, which keeps the view inside the
 * screen. Update compares each cell of the view with the record of what the terminal shows and
 * writes just the differences, so after a move it redraws only cells whose content changed.
 */
#include "platform/host/displays/terminal/TerminalPicture.h"

#include <algorithm>
#include <cstring>

#include "platform/core/Palette.h"

namespace host {
namespace {

constexpr char kUpperHalfBlock[] = "\xE2\x96\x80";

void AppendNumber(std::string& out, int n) { out += std::to_string(n); }

}  // namespace

TerminalColours ColoursFromColorterm(const char* colorterm) {
  if (colorterm != nullptr &&
      (std::strcmp(colorterm, "truecolor") == 0 || std::strcmp(colorterm, "24bit") == 0)) {
    return TerminalColours::TrueColour;
  }
  return TerminalColours::Sixteen;
}

// Swaps bits 0 and 2, since the PC has blue in bit 0 and red in bit 2 and ANSI the reverse; green
// and brightness stay. PC 1 (blue) becomes 4, PC 12 (bright red) becomes 9.
uint8_t AnsiColourOf(uint8_t pcColour) {
  uint8_t c = pcColour & 15;
  return static_cast<uint8_t>((c & 8) | (c & 2) | ((c & 1) << 2) | ((c & 4) >> 2));
}

void AppendColourParameters(std::string& out, uint8_t pcColour, bool background,
                            TerminalColours colours) {
  if (colours == TerminalColours::TrueColour) {
    uint32_t rgb = kDefaultPalette[pcColour & 15];
    out += background ? "48;2;" : "38;2;";
    AppendNumber(out, static_cast<int>(rgb >> 16));
    out += ';';
    AppendNumber(out, static_cast<int>((rgb >> 8) & 0xFF));
    out += ';';
    AppendNumber(out, static_cast<int>(rgb & 0xFF));
    return;
  }
  uint8_t ansi = AnsiColourOf(pcColour);
  // Bright colours have their own ranges: ANSI 9 gives 91 as foreground and 101 as background.
  int base = ansi < 8 ? (background ? 40 : 30) : (background ? 100 : 90);
  AppendNumber(out, base + (ansi & 7));
}

void TerminalPicture::Reset(int terminalColumns, int terminalRows) {
  columns_ = std::clamp(terminalColumns, 0, kColumns);
  rows_ = std::clamp(terminalRows, 0, kRows);
  shown_.assign(static_cast<size_t>(columns_) * static_cast<size_t>(rows_), kUnknown);
  // The old origin is clamped again, because a larger view could now reach past the screen's edge.
  SetOrigin(originColumn_, originRow_);
}

void TerminalPicture::SetOrigin(int column, int row) {
  originColumn_ = std::clamp(column, 0, kColumns - columns_);
  originRow_ = std::clamp(row, 0, kRows - rows_);
}

void TerminalPicture::MoveBy(int columns, int rows) {
  SetOrigin(originColumn_ + columns, originRow_ + rows);
}

namespace {

// The view's start along one axis after bringing first..last into it.
int Followed(int origin, int length, int first, int last) {
  // With origin 10 and length 20, the range 5 to 8 gives 5, and 28 to 35 gives 16, the least move
  // that shows it all. A range longer than the view is shown from its start.
  if (last - first + 1 > length || first < origin) return first;
  if (last >= origin + length) return last - length + 1;
  return origin;
}

// The same for pixels first..last (of screenLength) in cells of cellPixels,
// with an outline of one pixel round them and a cell beyond where the view
// has room, else as much of that as fits; the area's start when it does not
// fit at all.
int FollowedWithMargin(int origin, int length, int first, int last, int screenLength,
                       int cellPixels) {
  // Widest margin first. Away from the edges, pixels 10 to 17 in cells of 2 take cells 3 to 10
  // with margin 3; a view of 6 cells falls back to margin 1, cells 4 to 9.
  for (int margin : {1 + cellPixels, 1, 0}) {
    int from = std::clamp(first - margin, 0, screenLength - 1) / cellPixels;
    int to = std::clamp(last + margin, 0, screenLength - 1) / cellPixels;
    if (to - from + 1 <= length || margin == 0) return Followed(origin, length, from, to);
  }
  return origin;
}

}  // namespace

void TerminalPicture::Follow(const ScreenArea& area) {
  // An empty area leaves the view where it is.
  if (area.right < area.left || area.bottom < area.top) return;
  SetOrigin(FollowedWithMargin(originColumn_, columns_, area.left, area.right, kScreenWidth, 1),
            FollowedWithMargin(originRow_, rows_, area.top, area.bottom, kScreenHeight, 2));
}

void TerminalPicture::Update(const GraphicsScreen& screen, TerminalColours colours,
                             std::string& out) {
  // Nothing is assumed of the cursor or colours the terminal has now.
  int foreground = -1, background = -1;
  // No row matches -1, so the first cell written gets an absolute position.
  int cursorRow = -1, cursorColumn = -1;
  bool wrote = false;
  for (int row = 0; row < rows_; ++row) {
    const uint8_t* upperPixels = screen.pixels[2 * (originRow_ + row)] + originColumn_;
    const uint8_t* lowerPixels = screen.pixels[2 * (originRow_ + row) + 1] + originColumn_;
    for (int column = 0; column < columns_; ++column) {
      uint8_t upper = upperPixels[column] & 15;
      uint8_t lower = lowerPixels[column] & 15;
      uint16_t cell = static_cast<uint16_t>(upper << 4 | lower);
      uint16_t& shown = shown_[static_cast<size_t>(row) * static_cast<size_t>(columns_) +
                               static_cast<size_t>(column)];
      if (shown == cell) continue;
      // Recorded as shown once it is appended, so the caller must get the output to the terminal
      // or call Reset.
      shown = cell;
      wrote = true;
      if (row == cursorRow && column > cursorColumn) {
        // Forward along the row: shorter than a position.
        out += "\x1b[";
        // A left-out count means 1: from column 5, column 6 takes no number and column 8 takes 3.
        if (column - cursorColumn > 1) AppendNumber(out, column - cursorColumn);
        out += 'C';
      } else if (row != cursorRow || column != cursorColumn) {
        out += "\x1b[";
        AppendNumber(out, row + 1);
        out += ';';
        AppendNumber(out, column + 1);
        out += 'H';
      }
      // Two equal pixels are a space, which needs the background alone; the foreground stays as
      // last set and may serve a later cell.
      bool blank = upper == lower;
      bool setForeground = !blank && foreground != upper;
      bool setBackground = background != lower;
      if (setForeground || setBackground) {
        out += "\x1b[";
        if (setForeground) AppendColourParameters(out, upper, false, colours);
        if (setForeground && setBackground) out += ';';
        if (setBackground) AppendColourParameters(out, lower, true, colours);
        out += 'm';
      }
      if (setForeground) foreground = upper;
      background = lower;
      out += blank ? " " : kUpperHalfBlock;
      cursorRow = row;
      // After the last column the terminal's cursor may not have moved on, but the next cell is
      // then on another row and is positioned absolutely.
      cursorColumn = column + 1;
    }
  }
  // Leaves default colours behind, so text written afterwards does not take on the last cell's.
  if (wrote) out += "\x1b[0m";
}

}  // namespace host
