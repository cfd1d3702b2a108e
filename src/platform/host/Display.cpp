/*
 * Decides where the machine's screen is shown and creates that display. MakeDisplay passes the
 * wanted kind through ChooseDisplay, which settles Auto from the environment and the standard
 * streams, and then calls the matching factory. The raw write to standard output is here too, for
 * displays that hold nothing back.
 */
#include "platform/host/Display.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/host/Settings.h"

namespace host {

void Display::WriteToStandardOutput(const char* bytes, size_t count) {
  while (count > 0) {
    ssize_t n = ::write(STDOUT_FILENO, bytes, count);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // nowhere to write to: the text is lost, the run goes on
    // A pipe or terminal may accept only part: with 10 bytes to write and 4 taken, the next round
    // writes the remaining 6.
    bytes += n;
    count -= static_cast<size_t>(n);
  }
}

bool TerminalCanAddressCursor() {
  // A terminal without a TERM is taken to be the simplest one.
  const char* term = std::getenv("TERM");
  return term != nullptr && *term != '\0' && std::strcmp(term, "dumb") != 0;
}

bool DisplayBuiltIn(DisplayKind kind) {
  switch (kind) {
    case DisplayKind::Auto:
    case DisplayKind::Headless:
      return true;
    case DisplayKind::Window:
#ifdef SCFVIEW_HAVE_WINDOW
      return true;
#else
      return false;
#endif
    case DisplayKind::Terminal:
      return true;
  }
  return false;
}

DisplayKind ChooseDisplay(DisplayKind requested) {
  if (requested != DisplayKind::Auto) return requested;
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  // A variable that is set but empty counts as no graphical session.
  bool graphical = (x11 && *x11) || (wayland && *wayland);
  if (graphical && DisplayBuiltIn(DisplayKind::Window)) return DisplayKind::Window;
  if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO) && TerminalCanAddressCursor() &&
      DisplayBuiltIn(DisplayKind::Terminal)) {
    return DisplayKind::Terminal;
  }
  return DisplayKind::Headless;
}

std::unique_ptr<Display> MakeDisplay(DisplayKind kind, const Settings& settings) {
  switch (ChooseDisplay(kind)) {
#ifdef SCFVIEW_HAVE_WINDOW
    case DisplayKind::Window:
      return MakeWindowDisplay(settings);
#endif
    case DisplayKind::Terminal:
      return MakeTerminalDisplay(settings);
    // Headless comes here, and so does Window asked for by name in a build without it, since
    // ChooseDisplay changes only Auto.
    default:
      (void)settings;
      return MakeHeadlessDisplay();
  }
}

}  // namespace host
