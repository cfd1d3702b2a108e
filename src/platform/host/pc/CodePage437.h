#pragma once
// Code page 437, the PC's character set: what its keyboard types and its
// text screen shows, in Unicode.
#include <cstdint>
#include <optional>

namespace host {

// The character of a code; below 128 that is ASCII.
char32_t UnicodeOfCp437(uint8_t code);

// The code of a Unicode character, when the code page has it.
std::optional<uint8_t> Cp437OfUnicode(char32_t character);

}  // namespace host
