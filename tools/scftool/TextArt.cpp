#include "TextArt.h"

#include <algorithm>
#include <cstdio>

#include "Pictures.h"
#include "platform/host/files/Quoted.h"

namespace scftool {
namespace {

// The cell's value for a character; -1 for none.
int CellOf(char c) {
  if (c == '.') return 0;
  if (c == '0') return kStoredBlack;
  if (c >= '1' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string Shown(char c) {
  auto byte = static_cast<unsigned char>(c);
  if (byte >= 0x20 && byte < 0x7F) return std::string("'") + c + "'";
  char code[16];
  std::snprintf(code, sizeof code, "byte 0x%02X", byte);
  return code;
}

}  // namespace

bool LooksLikeTextArt(const std::string& bytes) {
  size_t end = std::min(bytes.find('\n'), bytes.size());
  if (end > 0 && bytes[end - 1] == '\r') --end;
  if (end == 0) return false;
  for (size_t i = 0; i < end; ++i) {
    if (CellOf(bytes[i]) < 0) return false;
  }
  return true;
}

bool ParseTextArt(const std::string& text, const std::string& path, SpriteRecord& record,
                  std::string& error) {
  int row = 0;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string where = host::Quoted(path) + ":" + std::to_string(row + 1);
    if (row == SpriteSide) {
      if (line.empty()) continue;  // blank lines at the end are fine
      error = where + ": more than 30 lines";
      return false;
    }
    for (size_t column = 0; column < line.size() && column < SpriteSide; ++column) {
      if (CellOf(line[column]) < 0) {
        error = where + ":" + std::to_string(column + 1) + ": " + Shown(line[column]) +
                " is not '.', 0-9 or A-F";
        return false;
      }
    }
    if (line.size() != SpriteSide) {
      error = where + ": " + std::to_string(line.size()) + " characters, not 30";
      return false;
    }
    for (int column = 0; column < SpriteSide; ++column) {
      record.Pixels[CellIndex(column, row)] = static_cast<int8_t>(CellOf(line[column]));
    }
    ++row;
  }
  if (row != SpriteSide) {
    error = host::Quoted(path) + ": " + std::to_string(row) + " lines, not 30";
    return false;
  }
  return true;
}

std::string FormatTextArt(const SpriteRecord& record) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (int b = 0; b < SpriteSide; ++b) {
    for (int a = 0; a < SpriteSide; ++a) {
      int8_t value = record.Pixels[CellIndex(a, b)];
      text += Draws(value) ? kDigits[value & 15] : '.';
    }
    text += '\n';
  }
  return text;
}

}  // namespace scftool
