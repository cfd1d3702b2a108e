#include "StepMerge.h"

namespace paint {

bool MergeStep(const int8_t (&base)[SpriteCells], const int8_t (&painted)[SpriteCells],
               int8_t (&current)[SpriteCells]) {
  bool changed = false;
  for (int i = 0; i < SpriteCells; ++i) {
    if (painted[i] != base[i] && current[i] != painted[i]) {
      current[i] = painted[i];
      changed = true;
    }
  }
  return changed;
}

}  // namespace paint
