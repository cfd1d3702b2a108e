#include "platform/host/displays/Display.h"

#include <unistd.h>

#include <cerrno>

namespace host {

void Display::WriteToStandardOutput(const char* bytes, size_t count) {
  while (count > 0) {
    ssize_t n = ::write(STDOUT_FILENO, bytes, count);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // nowhere to write to: the text is lost, the run goes on
    bytes += n;
    count -= static_cast<size_t>(n);
  }
}

}  // namespace host
