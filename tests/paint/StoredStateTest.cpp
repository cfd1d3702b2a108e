// The checks of what the page's storage gives back: each kind of damage
// sets aside what it touches, with words for it, and keeps the rest.
#include <gtest/gtest.h>

#include <functional>

#include "PackedState.h"
#include "StoredState.h"

namespace {

using paint_test::Pack;
using paint_test::PackedState;

std::string Bytes(size_t count, char value = 0) { return std::string(count, value); }

// A whole state: a file of two records, the second painted, three steps.
PackedState Whole() {
  PackedState state;
  state.editing = 1;
  state.index = 2;
  state.file = Bytes(2 * 941, 1);
  state.sprite = Bytes(941, 2);
  state.steps = {Bytes(900), Bytes(900), Bytes(900)};
  return state;
}

struct Damage {
  const char* what;
  std::function<void(PackedState&)> damage;
  bool file, sprite, history;
  const char* says;
};

const Damage kDamage[] = {
    {"none", [](PackedState&) {}, true, true, true, ""},
    {"the undo position past the steps", [](PackedState& s) { s.index = 3; }, true, true, false,
     "the undo position (4) is outside the 3 states kept"},
    {"the undo position far out", [](PackedState& s) { s.index = 0xFFFFFFFE; }, true, true, false,
     "the undo position (4294967295) is outside the 3 states kept"},
    {"no undo position", [](PackedState& s) { s.index = 0xFFFFFFFF; }, true, true, false,
     "the undo position is not stored"},
    {"no record painted", [](PackedState& s) { s.editing = 0xFFFFFFFF; }, false, true, true,
     "which record was painted is not stored"},
    {"a sprite of another length", [](PackedState& s) { s.sprite = Bytes(2000); }, true, false,
     true, "the sprite is 2000 bytes, not one 941-byte record"},
    {"no sprite", [](PackedState& s) { s.sprite.reset(); }, true, false, true,
     "the sprite is missing"},
    {"a file of part of a record", [](PackedState& s) { s.file = Bytes(1000); }, false, true, true,
     "\"the stored file\" is 1000 bytes, not a whole number of 941-byte records"},
    {"an empty file", [](PackedState& s) { s.file = ""; }, false, true, true,
     "\"the stored file\" is empty"},
    {"no file", [](PackedState& s) { s.file.reset(); }, false, true, true, "the file is missing"},
    {"a record past the file's", [](PackedState& s) { s.editing = 5; }, false, true, true,
     "the record painted (6) is not one of the file's 2 records"},
    {"a step missing", [](PackedState& s) { s.steps[1].reset(); }, true, true, false,
     "undo step 2 is missing"},
    {"a step of another length", [](PackedState& s) { s.steps[2] = Bytes(12); }, true, true, false,
     "undo step 3 is 12 bytes, not 900"},
    {"no steps", [](PackedState& s) { s.steps.clear(); }, true, true, false,
     "the undo history holds 0 states (from 1 to 1001)"},
    {"more steps than are kept", [](PackedState& s) { s.steps.assign(1002, Bytes(900)); }, true,
     true, false, "the undo history holds 1002 states (from 1 to 1001)"},
    {"everything", [](PackedState& s) { s = {7, 9, Bytes(5), false, Bytes(3), {}}; }, false, false,
     false,
     "\"the stored file\" is 5 bytes, not a whole number of 941-byte records (0 whole and 5 "
     "bytes over): not a sprite file; the sprite is 3 bytes, not one 941-byte record; the undo "
     "history holds 0 states (from 1 to 1001)"},
};

TEST(StoredState, EachDamageSetsAsideWhatItTouchesAndKeepsTheRest) {
  for (const Damage& c : kDamage) {
    SCOPED_TRACE(c.what);
    PackedState packed = Whole();
    c.damage(packed);
    paint::StoredState state = paint::CheckStoredState(Pack(packed), 0);
    EXPECT_EQ(state.fileChecks, c.file);
    EXPECT_EQ(state.spriteChecks, c.sprite);
    EXPECT_EQ(state.historyChecks, c.history);
    if (*c.says == '\0') {
      EXPECT_EQ(state.trouble, "");
    } else {
      EXPECT_NE(state.trouble.find(c.says), std::string::npos) << state.trouble;
    }
    if (!c.file) {
      EXPECT_TRUE(state.file.empty());
    } else {
      EXPECT_EQ(state.file.size(), 2u);
      EXPECT_EQ(state.editing, 1u);
      EXPECT_EQ(state.file[1].Name.Length, 1);
    }
    if (c.sprite) {
      EXPECT_EQ(state.sprite.Pixels[0], 2);
    }
    if (c.history) {
      EXPECT_EQ(state.steps, 3u);
      EXPECT_EQ(state.index, 2u);
    }
  }
}

TEST(StoredState, TheHeldFileIsCheckedAgainstItsCount) {
  PackedState packed = Whole();
  packed.fileHeld = true;
  for (auto [held, checks] : {std::pair<size_t, bool>{2, true}, {1, false}, {0, false}}) {
    paint::StoredState state = paint::CheckStoredState(Pack(packed), held);
    EXPECT_EQ(state.fileChecks, checks) << held;
    EXPECT_EQ(state.fileHeld, checks);
    EXPECT_TRUE(state.file.empty());
  }
}

TEST(StoredState, PackingCutShortOrOverChecksNothing) {
  std::string whole = Pack(Whole());
  for (std::string packed :
       {std::string(), whole.substr(0, 7), whole.substr(0, whole.size() - 1), whole + '\0'}) {
    paint::StoredState state = paint::CheckStoredState(packed, 2);
    EXPECT_FALSE(state.fileChecks || state.spriteChecks || state.historyChecks) << packed.size();
    EXPECT_NE(state.trouble, "");
  }
}

}  // namespace
