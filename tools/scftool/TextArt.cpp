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

// The lines of the text as a block. A whole grid has 30 lines of 30
// characters; a piece (wholeGrid false) takes its width from its first line
// and its height from its count of lines, each at most 30.
bool ParseLines(const std::string& text, const std::string& path, bool wholeGrid, CellBlock& block,
                std::string& error) {
  block = CellBlock{};
  if (wholeGrid) block.width = SpriteSide;
  int row = 0;
  size_t start = 0;
  bool ended = false;  // by a blank line: only blank lines may follow
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string where = host::Quoted(path) + ":" + std::to_string(row + 1);
    // Blank lines around the art are fine (a piece may also begin with them).
    if (line.empty() && (ended || row == SpriteSide || !wholeGrid)) {
      ended = row > 0;
      continue;
    }
    if (row == SpriteSide) {
      error = where + ": more than 30 lines";
      return false;
    }
    if (ended) {
      error = where + ": more art after a blank line";
      return false;
    }
    for (size_t column = 0; column < line.size() && column < SpriteSide; ++column) {
      if (CellOf(line[column]) < 0) {
        error = where + ":" + std::to_string(column + 1) + ": " + Shown(line[column]) +
                " is not '.', 0-9 or A-F";
        return false;
      }
    }
    if (row == 0 && !wholeGrid) block.width = std::min(static_cast<int>(line.size()), SpriteSide);
    if (line.size() != static_cast<size_t>(block.width)) {
      error = where + ": " + std::to_string(line.size()) + " characters, not " +
              std::to_string(block.width);
      return false;
    }
    for (char c : line) block.values.push_back(static_cast<int8_t>(CellOf(c)));
    ++row;
  }
  block.height = row;
  if (wholeGrid && row != SpriteSide) {
    error = host::Quoted(path) + ": " + std::to_string(row) + " lines, not 30";
    return false;
  }
  if (row == 0) {
    error = host::Quoted(path) + ": no text art in it";
    return false;
  }
  return true;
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
  CellBlock block;
  if (!ParseLines(text, path, true, block, error)) return false;
  for (int a = 0; a < SpriteSide; ++a) {
    for (int b = 0; b < SpriteSide; ++b) record.Pixels[CellIndex(a, b)] = block.At(a, b);
  }
  return true;
}

bool ParseTextArtBlock(const std::string& text, const std::string& path, CellBlock& block,
                       std::string& error) {
  return ParseLines(text, path, false, block, error);
}

std::string FormatTextArtBlock(const CellBlock& block) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (int row = 0; row < block.height; ++row) {
    for (int column = 0; column < block.width; ++column) {
      int8_t value = block.At(column, row);
      text += Draws(value) ? kDigits[value & 15] : '.';
    }
    text += '\n';
  }
  return text;
}

std::string FormatTextArt(const SpriteRecord& record) {
  CellBlock block{SpriteSide, SpriteSide, {}};
  for (int b = 0; b < SpriteSide; ++b) {
    for (int a = 0; a < SpriteSide; ++a) block.values.push_back(record.Pixels[CellIndex(a, b)]);
  }
  return FormatTextArtBlock(block);
}

}  // namespace scftool
