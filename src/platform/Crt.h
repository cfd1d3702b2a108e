#pragma once
// Text console and keyboard.
#include <cstdint>

#include "platform/PString.h"

constexpr int16_t CO80 = 3;  // 80 x 25 colour text

// Switches to the text mode: cleared, cursor top-left, the whole screen the
// console window, the text colour found at program start.
void TextMode(int16_t Mode);
// Waits for a key and returns its character, without echo. A key that has no
// character gives 0, and its scan code at the next call.
char ReadKey();
// Console output at the cursor; WriteLn ends the line (CR LF).
void Write(const PString& Text);
void WriteLn();
