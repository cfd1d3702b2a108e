/*
 * Gives the window's event wait the X connection's descriptor to poll, and passes a fatal X I/O
 * error to one process-wide callback.
 */
#include "platform/host/displays/window/WindowX11.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <unistd.h>

namespace host {
namespace {

void (*g_lost)() = nullptr;

int OnIoError(::Display*) {
  if (g_lost != nullptr) g_lost();
  ::_exit(1);  // Xlib may not be returned to
}

}  // namespace

void OnXConnectionLost(void (*lost)()) {
  g_lost = lost;
  XSetIOErrorHandler(OnIoError);
}

bool FindXConnection(SDL_Window* window, XConnection& connection) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  connection.display = info.info.x11.display;
  connection.fd = ConnectionNumber(info.info.x11.display);
  return true;
}

bool XEventsWaiting(const XConnection& connection) {
  // Events Xlib has already read no longer make the descriptor readable, so polling without this
  // check could sleep while they wait.
  return XEventsQueued(static_cast<::Display*>(connection.display), QueuedAfterFlush) > 0;
}

}  // namespace host
