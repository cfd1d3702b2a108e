#include "CellGrid.h"

#include <cstdio>

#include "platform/core/Palette.h"
#include "platform/host/displays/terminal/TerminalPicture.h"

namespace terminal_testing {

CellGrid::CellGrid(int columns, int rows)
    : columns_(columns), rows_(rows), cells_(static_cast<size_t>(columns * rows)) {}

const Cell& CellGrid::At(int column, int row) const {
  return cells_.at(static_cast<size_t>(row * columns_ + column));
}

void CellGrid::Put(uint32_t character) {
  if (row_ < 0 || row_ >= rows_ || column_ < 0 || column_ >= columns_) {
    ++overflow_;
  } else {
    cells_[static_cast<size_t>(row_ * columns_ + column_)] = {character, foreground_, background_};
  }
  ++column_;
}

void CellGrid::Sgr(const std::vector<int>& p) {
  for (size_t i = 0; i < p.size(); ++i) {
    int n = p[i];
    if (n == 0) {
      foreground_ = background_ = {};
    } else if (n >= 30 && n <= 37) {
      foreground_ = {TermColour::Kind::Ansi, static_cast<uint32_t>(n - 30)};
    } else if (n >= 90 && n <= 97) {
      foreground_ = {TermColour::Kind::Ansi, static_cast<uint32_t>(n - 90 + 8)};
    } else if (n >= 40 && n <= 47) {
      background_ = {TermColour::Kind::Ansi, static_cast<uint32_t>(n - 40)};
    } else if (n >= 100 && n <= 107) {
      background_ = {TermColour::Kind::Ansi, static_cast<uint32_t>(n - 100 + 8)};
    } else if (n == 39) {
      foreground_ = {};
    } else if (n == 49) {
      background_ = {};
    } else if ((n == 38 || n == 48) && i + 1 < p.size()) {
      TermColour& target = n == 38 ? foreground_ : background_;
      if (p[i + 1] == 5 && i + 2 < p.size()) {
        int index = p[i + 2];
        // The first sixteen of the 256 colours are the sixteen; others are
        // no colour of the display.
        target = index < 16 ? TermColour{TermColour::Kind::Ansi, static_cast<uint32_t>(index)}
                            : TermColour{TermColour::Kind::Rgb, 0x1000000};
        i += 2;
      } else if (p[i + 1] == 2 && i + 4 < p.size()) {
        target = {TermColour::Kind::Rgb,
                  static_cast<uint32_t>(p[i + 2] << 16 | p[i + 3] << 8 | p[i + 4])};
        i += 4;
      }
    }
  }
}

void CellGrid::Apply(const std::string& bytes) {
  size_t i = 0;
  while (i < bytes.size()) {
    auto b = static_cast<uint8_t>(bytes[i]);
    if (b == 0x1B && i + 1 < bytes.size() && bytes[i + 1] == '[') {
      size_t j = i + 2;
      std::string parameters;
      while (j < bytes.size() && static_cast<uint8_t>(bytes[j]) >= 0x20 &&
             static_cast<uint8_t>(bytes[j]) <= 0x3F) {
        parameters += bytes[j++];
      }
      if (j >= bytes.size()) break;
      char final = bytes[j];
      std::vector<int> values;
      bool privateMode = !parameters.empty() && parameters[0] == '?';
      if (!privateMode) {
        int v = 0;
        bool any = false;
        for (char c : parameters) {
          if (c == ';' || c == ':') {
            values.push_back(any ? v : 0);
            v = 0;
            any = false;
          } else if (c >= '0' && c <= '9') {
            v = v * 10 + (c - '0');
            any = true;
          }
        }
        if (!parameters.empty()) values.push_back(any ? v : 0);
        if (final == 'm') {
          if (values.empty()) values.push_back(0);
          Sgr(values);
        } else if (final == 'H') {
          row_ = (values.size() > 0 && values[0] > 0 ? values[0] : 1) - 1;
          column_ = (values.size() > 1 && values[1] > 0 ? values[1] : 1) - 1;
        } else if (final == 'C') {
          column_ += values.empty() || values[0] == 0 ? 1 : values[0];
        } else if (final == 'J' && !values.empty() && values[0] == 2) {
          for (Cell& c : cells_) c = Cell{' ', {}, background_};
        }
      }
      i = j + 1;
      continue;
    }
    if (b == 0x1B) {  // another escape sequence: skip ESC and one byte
      i += 2;
      continue;
    }
    if (b == '\r') {
      column_ = 0;
      ++i;
      continue;
    }
    if (b == '\n') {
      ++row_;
      column_ = 0;
      ++i;
      continue;
    }
    if (b < 0x20) {
      ++i;
      continue;
    }
    uint32_t cp = b;
    int more = 0;
    if (b >= 0xF0) {
      cp = b & 0x07, more = 3;
    } else if (b >= 0xE0) {
      cp = b & 0x0F, more = 2;
    } else if (b >= 0xC0) {
      cp = b & 0x1F, more = 1;
    }
    ++i;
    for (; more > 0 && i < bytes.size(); --more, ++i) {
      cp = cp << 6 | (static_cast<uint8_t>(bytes[i]) & 0x3F);
    }
    Put(cp);
  }
}

int PcColourOf(const TermColour& colour) {
  for (uint8_t pc = 0; pc < 16; ++pc) {
    if (colour.kind == TermColour::Kind::Ansi && host::AnsiColourOf(pc) == colour.value) return pc;
    if (colour.kind == TermColour::Kind::Rgb && kDefaultPalette[pc] == colour.value) return pc;
  }
  return -1;
}

std::string CompareWithScreen(const CellGrid& grid, const std::function<int(int x, int y)>& pixel) {
  for (int row = 0; row < grid.rows(); ++row) {
    for (int column = 0; column < grid.columns(); ++column) {
      const Cell& cell = grid.At(column, row);
      int upper = -1, lower = PcColourOf(cell.background);
      if (cell.character == 0x2580) {
        upper = PcColourOf(cell.foreground);
      } else if (cell.character == ' ') {
        upper = lower;
      }
      int wantUpper = pixel(column, 2 * row), wantLower = pixel(column, 2 * row + 1);
      if (upper != wantUpper || lower != wantLower) {
        char message[160];
        std::snprintf(message, sizeof message,
                      "cell (column %d, row %d), character U+%04X: shows %d over %d, the screen "
                      "has %d over %d",
                      column, row, static_cast<unsigned>(cell.character), upper, lower, wantUpper,
                      wantLower);
        return message;
      }
    }
  }
  return "";
}

}  // namespace terminal_testing
