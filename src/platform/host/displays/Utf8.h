#pragma once
// UTF-8 text as characters, for the displays whose events carry text.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace host {

// The character at `at`, which then steps past it. No character where the
// bytes are none (a stray byte, a sequence cut short, an over-long form, a
// surrogate): `at` steps past as many bytes as the first one announced.
std::optional<char32_t> NextCharacter(std::string_view text, size_t& at);

// Appends the character (at most U+10FFFF, no surrogate) in UTF-8.
void AppendCharacter(std::string& text, char32_t c);

}  // namespace host
