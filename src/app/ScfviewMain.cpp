/*
 * BuildFrames needs the graphics mode StartUp enters, and RunViewer needs its frames.
 */
#include "app/Program.h"

void ScfviewMain() {
  StartUp();
  BuildFrames();
  RunViewer();
}
