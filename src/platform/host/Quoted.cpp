/*
 * Puts text in double quotes for messages, with control, non-ASCII, quote and backslash bytes
 * written as hex escapes, so a NUL byte shows as \x00.
 */
#include "platform/host/Quoted.h"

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

}  // namespace host
