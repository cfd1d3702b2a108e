// The page's calls for symmetric drawing: which axes every tool's edits
// are mirrored about (paint_line, paint_shape and paint_fill draw the
// images).
#include <emscripten.h>

#include "PainterState.h"
#include "Symmetry.h"

namespace {

int g_axes = 0;

}  // namespace

namespace paint {

int DrawingAxes() { return g_axes; }

}  // namespace paint

extern "C" {

// kAboutVertical, kAboutHorizontal, both or neither; anything else is
// neither. The axes now drawn about.
EMSCRIPTEN_KEEPALIVE int paint_set_symmetry(int axes) {
  g_axes = axes >= 0 && axes < paint::kSymmetryModes ? axes : 0;
  return g_axes;
}

}  // extern "C"
