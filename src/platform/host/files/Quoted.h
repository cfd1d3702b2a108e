#pragma once
// Names, paths and words from outside, made safe to print in a message.
#include <cstddef>
#include <string>
#include <string_view>

namespace host {

// The longest quoted text a message shows by default, quotes and escapes
// counted; a longer one is cut there.
constexpr size_t kQuotedLimit = 200;

// The text in double quotes, each byte outside printable ASCII (and \ and ")
// as \xHH, so that nothing in it can move the cursor, retitle or clear the
// user's terminal. Past limit characters it is cut after a whole character
// and "..." follows the closing quote.
std::string Quoted(std::string_view text, size_t limit = kQuotedLimit);

// The text as it stands when it is short and plain printable ASCII (no
// quote or backslash), else Quoted: for messages that have always shown
// plain values bare.
std::string Shown(std::string_view text, size_t limit = 80);

}  // namespace host
