// The floor for a whole headless run: the C++ floor (minimal_libstdcxx_program)
// that also builds the sixteen frames of ./test.SCF as plain loops, the
// least any program that shows them does. Start-up, settings, the screen's
// first clear and the key steps are what the viewer adds over it.
#include <string>

#include "PlainFrames.h"

int main(int argc, char** argv) {
  std::string name(argc > 0 ? argv[0] : "");
  static PlainFrames built;
  if (name.empty() || !BuildFramesPlain("test.SCF", built)) return 1;
  return built.frames[15][15][20] == 255 ? 2 : 0;
}
