#pragma once
// A small terminal for the tests: it takes what the terminal display writes,
// or what tmux capture-pane -e prints, and keeps the cells, so that they can
// be turned back into pixels and compared with the machine's screen.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace terminal_testing {

struct TermColour {
  enum class Kind : uint8_t { Default, Ansi, Rgb };
  Kind kind = Kind::Default;
  uint32_t value = 0;  // ANSI number 0-15, or 0xRRGGBB
};

struct Cell {
  uint32_t character = ' ';  // a Unicode code point
  TermColour foreground, background;
};

class CellGrid {
 public:
  CellGrid(int columns, int rows);
  // Understands cursor position (CUP), cursor forward (CUF), SGR colours,
  // erase display (ED),
  // CR, LF (next line, as capture-pane ends lines) and UTF-8 text; ignores
  // other sequences. Text beyond the last column is counted, not wrapped.
  void Apply(const std::string& bytes);

  const Cell& At(int column, int row) const;
  int columns() const { return columns_; }
  int rows() const { return rows_; }
  // Characters that fell beyond the right or bottom edge.
  int overflow() const { return overflow_; }

 private:
  void Put(uint32_t character);
  void Sgr(const std::vector<int>& parameters);

  int columns_, rows_;
  std::vector<Cell> cells_;
  int row_ = 0, column_ = 0;
  TermColour foreground_, background_;
  int overflow_ = 0;
};

// The PC colour number a terminal colour shows, or -1 when it is none of
// the display's (the default colour, an RGB value off the palette).
int PcColourOf(const TermColour& colour);

// Compares the pixels the cells show with the top-left part of a screen
// given by its pixel function. Empty when they agree, else the first
// difference.
std::string CompareWithScreen(const CellGrid& grid, const std::function<int(int x, int y)>& pixel);

}  // namespace terminal_testing
