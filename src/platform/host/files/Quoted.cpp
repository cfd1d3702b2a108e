#include "platform/host/files/Quoted.h"

#include <cstdio>

namespace host {

std::string Quoted(std::string_view text, size_t limit) {
  std::string quoted = "\"";
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    char piece[8] = {c, '\0'};
    if (byte < 0x20 || byte >= 0x7F || c == '\\' || c == '"') {
      std::snprintf(piece, sizeof piece, "\\x%02X", byte);
    }
    // Room is kept for the closing quote.
    if (quoted.size() + std::char_traits<char>::length(piece) + 1 > limit) return quoted + "\"...";
    quoted += piece;
  }
  return quoted + "\"";
}

std::string Shown(std::string_view text, size_t limit) {
  bool plain = text.size() <= limit;
  for (char c : text) plain = plain && c >= 0x20 && c < 0x7F && c != '"' && c != '\\';
  return plain ? std::string(text) : Quoted(text, limit);
}

}  // namespace host
