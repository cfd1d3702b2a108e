#pragma once
// Internal to the terminal display (and its tests and fuzz target).
// The graphics screen as terminal cells: each cell is two pixels, the upper
// one in the foreground colour of an upper-half block (U+2580), the lower one
// in its background colour; a cell whose two pixels agree is a blank in the
// background colour. Every cell is written as a character with explicit
// colours, so terminals without background-colour erase show it too.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/pc/Screen.h"

namespace host {

enum class TerminalColours : uint8_t {
  Sixteen,     // the terminal's own 16 colours
  TrueColour,  // the palette's exact RGB
};

// TrueColour when COLORTERM (may be null) says the terminal has it.
TerminalColours ColoursFromColorterm(const char* colorterm);

// The ANSI colour number (0-15) that shows a PC colour number: the PC counts
// blue as 1 and red as 4, ANSI the other way round.
uint8_t AnsiColourOf(uint8_t pcColour);

// Appends the SGR parameters (without ESC [ and m) that set the colour as
// foreground or background.
void AppendColourParameters(std::string& out, uint8_t pcColour, bool background,
                            TerminalColours colours);

// What the terminal shows of the screen, so that an update sends only the
// cells that changed. A terminal smaller than the screen (640 x 175 cells)
// shows a part of it, the view, which can be moved.
class TerminalPicture {
 public:
  // A terminal of columns x rows cells of which nothing is known: the next
  // Update paints all of the view. The view keeps its place where it can.
  void Reset(int terminalColumns, int terminalRows);
  // Appends the bytes that make the terminal show the view, and takes them
  // as shown. Nothing when nothing changed.
  void Update(const GraphicsScreen& screen, TerminalColours colours, std::string& out);

  // Moves the view as little as needed to bring the area (screen pixels) into
  // it with an outline round it and a cell beyond, or as much of those as
  // the view holds; the area's top left when it is larger than the view.
  void Follow(const ScreenArea& area);
  // Moves the view by cells, within the screen.
  void MoveBy(int columns, int rows);
  // The whole screen is in view.
  bool Fits() const { return columns_ == kColumns && rows_ == kRows; }

  // The cells the screen takes up on the terminal.
  int columns() const { return columns_; }
  int rows() const { return rows_; }
  // The screen cell at the view's top left: pixel column, pixel row / 2.
  int originColumn() const { return originColumn_; }
  int originRow() const { return originRow_; }

  static constexpr int kColumns = kScreenWidth;
  static constexpr int kRows = kScreenHeight / 2;

 private:
  static constexpr uint16_t kUnknown = 0xFFFF;
  void SetOrigin(int column, int row);

  int columns_ = 0;
  int rows_ = 0;
  int originColumn_ = 0;
  int originRow_ = 0;
  std::vector<uint16_t> shown_;  // per cell: upper colour << 4 | lower colour
};

}  // namespace host
