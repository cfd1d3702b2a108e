/*
 * Decodes and encodes one UTF-8 character at a time; the decoder moves the position on for bad
 * input too, so a loop over the text comes to its end.
 */
#include "platform/host/displays/Utf8.h"

namespace host {

std::optional<char32_t> NextCharacter(std::string_view text, size_t& at) {
  // Needs at < text.size(), since the lead byte is read first.
  auto lead = static_cast<unsigned char>(text[at]);
  size_t length = lead < 0x80             ? 1
                  : (lead & 0xE0) == 0xC0 ? 2
                  : (lead & 0xF0) == 0xE0 ? 3
                  : (lead & 0xF8) == 0xF0 ? 4
                                          : 1;
  if (length > text.size() - at) {
    at = text.size();
    return std::nullopt;
  }
  size_t start = at;
  at += length;
  if (length == 1) return lead < 0x80 ? std::optional<char32_t>(lead) : std::nullopt;
  // The mask drops the length marker: 0x7F >> 3 is 0x0F, the four payload bits of a three-byte
  // lead.
  char32_t c = lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    auto next = static_cast<unsigned char>(text[start + i]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    c = (c << 6) | (next & 0x3F);
  }
  constexpr char32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
  // C0 80 decodes to 0, below the 0x80 a two-byte form must reach, and is refused.
  if (c < kShortest[length] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return std::nullopt;
  return c;
}

void AppendCharacter(std::string& text, char32_t c) {
  if (c < 0x80) {
    text += static_cast<char>(c);
    return;
  }
  int continuations = c < 0x800 ? 1 : c < 0x10000 ? 2 : 3;
  constexpr unsigned char kLead[] = {0, 0xC0, 0xE0, 0xF0};
  // U+20AC takes two continuations: E0 | 2, then 82 and AC.
  text += static_cast<char>(kLead[continuations] | (c >> (6 * continuations)));
  for (int i = continuations - 1; i >= 0; --i) {
    text += static_cast<char>(0x80 | ((c >> (6 * i)) & 0x3F));
  }
}

}  // namespace host
