// A step painted over a sprite another tab has changed since keeps both.
#include <gtest/gtest.h>

#include <algorithm>

#include "StepMerge.h"

namespace {

struct Cells {
  int8_t at[SpriteCells]{};
  Cells With(int cell, int8_t value) const {
    Cells out = *this;
    out.at[cell] = value;
    return out;
  }
  bool operator==(const Cells& other) const { return std::equal(at, at + SpriteCells, other.at); }
};

TEST(StepMerge, TheStepsCellsGoOntoTheSpriteAsItNowIs) {
  Cells base = Cells().With(5, 3);
  struct Case {
    const char* what;
    Cells painted, current, merged;
    bool changed;
  };
  const Case cases[] = {
      {"nothing changed since", base.With(1, 9), base, base.With(1, 9), true},
      {"another cell changed since", base.With(1, 9), base.With(2, 4), base.With(2, 4).With(1, 9),
       true},
      {"the same cell changed since: the later step's", base.With(1, 9), base.With(1, 4),
       base.With(1, 9), true},
      {"a cell cleared by the step", base.With(5, 0), base.With(7, 7), base.With(7, 7).With(5, 0),
       true},
      {"a step that changed nothing", base, base.With(2, 4), base.With(2, 4), false},
      {"a step already there", base.With(1, 9), base.With(1, 9), base.With(1, 9), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Cells current = c.current;
    EXPECT_EQ(paint::MergeStep(base.at, c.painted.at, current.at), c.changed);
    EXPECT_TRUE(current == c.merged);
  }
}

}  // namespace
