/*
 * Brings up the graphics screen and outlines the capture box, ending the run through FatalError at
 * the first check that fails.
 */
#include "app/CaptureBox.h"
#include "app/Globals.h"
#include "app/Program.h"
#include "errors/FatalError.h"
#include "platform/Graph.h"

void StartUp() {
  if (RegisterBGIDriver(EgaVgaDriverImage) < 0) FatalError(Str("Graphics driver not found"));
  DetectGraph(GraphDriver, GraphMode);
  if (GraphDriver != VGA) FatalError(Str("VGA required"));
  // Always the 640 x 350 mode, whatever mode detection offers.
  GraphDriver = VGA;
  GraphMode = VGAMed;
  InitGraph(GraphDriver, GraphMode, Str(""));
  if (GraphResult() != grOk) FatalError(Str("Graphics driver failure!"));
  SetLineStyle(SolidLn, 0, NormWidth);
  SetColor(15);
  // The outline lies one pixel outside the capture box, so captured images do not include it.
  Rectangle(BorderLeft, BorderTop, BorderRight, BorderBottom);
}
