#pragma once
// Internal to the window display: what its table entry, in scfview, and its
// module scfview-window.so, which alone links SDL2 and X11, share.
#include "platform/host/displays/Display.h"

namespace host {

struct WindowOptions {
  int scale;  // initial width as a multiple of 640
  bool squareAspect;
  bool fullscreen;
  // The connection to the window system is gone: ends the process (the
  // machine's side of it, in scfview); it does not return.
  void (*connectionLost)();
};

// What the module hands out. Its first member stays the interface version,
// so that a module of any build can be told apart (host/run/Modules.h).
struct WindowModuleFunctions {
  int interfaceVersion;  // kWindowModuleInterface of the build that made it
  // A new window display; the caller owns it.
  Display* (*makeDisplay)(const WindowOptions& options);
};

// Changed whenever Display, WindowOptions or WindowModuleFunctions change
// shape, so that a module from another build is refused instead of called
// wrongly.
constexpr int kWindowModuleInterface = 3;

}  // namespace host

// The module's one export.
extern "C" const host::WindowModuleFunctions* scfview_window_functions();
