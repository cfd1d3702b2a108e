#pragma once
// Where the machine's screen is shown and where its keys come from. The
// machine owns the screen contents; a display only shows them. Each display
// lives in a folder of its own and is listed in the display table
// (DisplayTable.h).
#include <csignal>
#include <cstddef>
#include <cstdint>

#include "platform/host/pc/PcKeys.h"
#include "platform/host/pc/Screen.h"

namespace host {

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

  // The machine tells the display that Ctrl-Break came from outside (SIGINT):
  // a wait for a key going on, or the next one, ends with Break. Called from
  // a signal handler, on any thread: an override may only do what is
  // async-signal-safe (write a byte to wake a sleeping wait, say) and must
  // call this one.
  virtual void OnBreak() { breakRequested_ = 1; }

  // The process ends now without the display's own thread (the program is
  // stuck, or its window system gone): give back what can be given without
  // waiting and without the window system (the terminal's modes, say).
  // Called from another thread or inside a window system's error handler:
  // async-signal-safe work only.
  virtual void Abandon() {}

  // Writes all of the bytes to file descriptor 1.
  static void WriteToStandardOutput(const char* bytes, size_t count);

 protected:
  // Whether OnBreak has been called.
  bool BreakRequested() const { return breakRequested_ != 0; }

 private:
  volatile std::sig_atomic_t breakRequested_ = 0;
};

}  // namespace host
