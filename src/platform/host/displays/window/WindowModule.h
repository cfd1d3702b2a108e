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

// Changed whenever Display or WindowOptions change shape, so that a module
// from another build is refused instead of called wrongly.
constexpr int kWindowModuleInterface = 2;

}  // namespace host

// The module's one export: a new window display (the caller owns it), or
// nullptr when the module was built for another interface.
extern "C" host::Display* scfview_window_display(int interfaceVersion,
                                                 const host::WindowOptions* options);
