#pragma once
// The console core's own calls, for the rest of the platform core.
#include <cstdint>

// Console output at the cursor: CR, LF (scrolling on the bottom line), BS
// and the bell as the console does them, every other byte a character.
void ConsoleWrite(const char* Bytes, uint16_t Count);
// Ctrl-Break, if one came: the typed keys dropped, "^C" and a line end,
// exit code 255.
void CheckBreak();
// The text screen was just cleared: the cursor is top-left.
void ConsoleCleared();
// Power-on: the cursor where the machine has it, no scan code pending.
void ResetConsole();
