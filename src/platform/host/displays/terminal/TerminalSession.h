#pragma once
// Internal to the terminal display.
// The terminal held while the graphics mode is up: its modes saved and made
// raw, the alternate screen taken (the Linux console has none), and all of
// it given back on every way out, from the signal handlers too: signals that
// end the process give it back and take their course, job control's stop
// gives it back until the process goes on. A resize is noted for the next
// drawing.
#include <cstddef>
#include <string>

namespace host {

// False when TERM says the terminal cannot move its cursor (dumb, or unset).
bool TerminalCanAddressCursor();

// The text area in cells, and in pixels where the system tells (0 if not).
struct TextArea {
  int columns = 80, rows = 24;
  int width = 0, height = 0;
};
TextArea TerminalSize();

// Plain colours, the screen cleared: sixel images go with the text.
extern const char kClearSequence[];

// Saves the terminal's modes, installs the signal handlers, makes input raw
// and takes the screen. False when the modes cannot be read. leavings: the
// bytes that take away what the output leaves besides text (mouse
// reporting, images), written first when the terminal is given back.
bool TakeTerminal(bool linuxConsole, const std::string& leavings);
// New leavings, once the output is known. Set before they are needed, since
// a signal handler writes them.
void SetLeavings(const std::string& leavings);
// Gives the terminal back and removes the signal handlers.
void ReleaseTerminal();
// Gives the terminal back by fixed bytes and calls, without this thread:
// async-signal-safe. Nothing when it is not held.
void GiveTerminalBack();
// The terminal was resized or came back from a stop since the last call:
// what it shows is unknown.
bool TakeResized();
// The same, without taking the note.
bool ResizePending();
// Writes all of the bytes to standard output; async-signal-safe.
void WriteToTerminal(const char* bytes, size_t count);

}  // namespace host
