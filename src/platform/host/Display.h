#pragma once
// Where the machine's screen is shown and where its keys come from. The
// machine owns the screen contents; a display only shows them.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/host/Keys.h"
#include "platform/host/Screen.h"

namespace host {

struct Settings;

class Display {
 public:
  virtual ~Display() = default;

  // The graphics mode begins: take the output device. False when it cannot
  // be had; InitGraph then fails.
  virtual bool OpenGraphics(const GraphicsScreen& screen) = 0;
  // The graphics mode ends (CloseGraph, TextMode): give the device back.
  // Called only after a successful OpenGraphics; may be called more than once.
  virtual void CloseGraphics() = 0;
  // The screen may have changed and the program is about to wait for a key:
  // bring what is shown up to date.
  virtual void Present(const GraphicsScreen& screen) = 0;
  // Blocks until the user gives a key. Break for Ctrl-Break, and whenever
  // the display can give no more keys.
  virtual KeyEvent WaitKey() = 0;
  // Bytes the program writes to standard output (console text, the runtime
  // error stop's message). A display that covers the terminal holds them
  // back until it has given the terminal back.
  virtual void WriteOutput(const char* bytes, size_t count) { WriteToStandardOutput(bytes, count); }
  // The process is about to end: give everything back. Must be safe to call
  // more than once, and after CloseGraphics.
  virtual void Shutdown() {}

  // Writes all of the bytes to file descriptor 1.
  static void WriteToStandardOutput(const char* bytes, size_t count);
};

// Which display a setting names; Auto is resolved by ChooseDisplay.
enum class DisplayKind { Auto, Window, Terminal, Headless };

// Whether this build has the display.
bool DisplayBuiltIn(DisplayKind kind);
// False when TERM says the terminal cannot move its cursor (dumb, or unset).
bool TerminalCanAddressCursor();
// Auto resolved for this session: window with a graphical session, else
// terminal when standard input and output are terminals that can address
// the cursor, else headless.
DisplayKind ChooseDisplay(DisplayKind requested);
std::unique_ptr<Display> MakeDisplay(DisplayKind kind, const Settings& settings);

std::unique_ptr<Display> MakeHeadlessDisplay();
std::unique_ptr<Display> MakeWindowDisplay(const Settings& settings);
std::unique_ptr<Display> MakeTerminalDisplay(const Settings& settings);

}  // namespace host
