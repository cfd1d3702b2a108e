#pragma once
// Internal to the window display module (and its tests).
// The X connection under an SDL window, so that the window display can sleep
// on it itself. Kept apart: the X headers define macros such as None and Bool.
#include <SDL_video.h>

namespace host {

struct XConnection {
  void* display = nullptr;  // the X Display
  int fd = -1;
};

// False when the window is not on X (Wayland, say).
bool FindXConnection(SDL_Window* window, XConnection& connection);

// From now on a lost X connection calls lost (which must not return)
// instead of Xlib's own ending, which runs the process's destructors.
void OnXConnectionLost(void (*lost)());

// Sends the requests buffered for the server, reads what has arrived, and
// says whether events are waiting that SDL has not yet taken. Only when
// there are none may the caller sleep on the connection's descriptor.
bool XEventsWaiting(const XConnection& connection);

}  // namespace host
