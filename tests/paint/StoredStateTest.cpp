// The checks of what the page's storage gives back: each kind of damage
// sets aside what it touches, with words for it, and keeps the rest.
#include <gtest/gtest.h>

#include <functional>

#include "PackedState.h"
#include "StoredState.h"

namespace {

using paint_test::Pack;
using paint_test::PackedChange;
using paint_test::PackedRecords;
using paint_test::PackedState;

std::string Bytes(size_t count, char value = 0) { return std::string(count, value); }

// The words for what did not check hold these (none: nothing is said).
void ExpectSays(const std::string& trouble, const char* says) {
  if (*says == '\0') {
    EXPECT_EQ(trouble, "");
  } else {
    EXPECT_NE(trouble.find(says), std::string::npos) << trouble;
  }
}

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
     "\"the stored file\" is 1000 bytes: 1 whole record of 941 bytes and 59 bytes over"},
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
     "\"the stored file\" is 5 bytes: 0 whole records of 941 bytes and 5 bytes over; a sprite "
     "file holds whole records only; the sprite is 3 bytes, not one 941-byte record; the undo "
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
    ExpectSays(state.trouble, c.says);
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

// Whole records of a file of three, the second painted: the others'
// histories, an add undone (from a file of two) and a rename to redo.
PackedRecords WholeRecords() {
  PackedRecords records;
  records.ids = {4, 7, 9};
  records.histories = {{4, 1, {Bytes(900), Bytes(900)}}, {9, 0, {Bytes(900)}}};
  records.done = {{0, paint::kAbsent, 1, {4, 7}, {4, 7, 9}, Bytes(2 * 941, 1), std::nullopt}};
  records.undone = {{paint::kRenameChange, 7, 1, {4, 7, 9}, {4, 7, 9}, Bytes(3 * 941, 1), "ship"}};
  return records;
}

struct RecordsDamage {
  const char* what;
  std::function<void(PackedRecords&)> damage;
  const char* says;
};

const RecordsDamage kRecordsDamage[] = {
    {"none", [](PackedRecords&) {}, ""},
    {"ids for another count of records", [](PackedRecords& r) { r.ids.pop_back(); },
     "the records' ids are 2 ids for the file's 3 records"},
    {"two records of one id", [](PackedRecords& r) { r.ids[2] = 4; }, "two records have one id"},
    {"a history of the painted record", [](PackedRecords& r) { r.histories[1].id = 7; },
     "the history of record id 7 is the painted one's"},
    {"a history of no record", [](PackedRecords& r) { r.histories[1].id = 8; },
     "the history of record id 8 is of no record of the file"},
    {"a record with two histories", [](PackedRecords& r) { r.histories[1].id = 4; },
     "a record has two histories"},
    {"a history's position past its states", [](PackedRecords& r) { r.histories[0].index = 2; },
     "its undo position is outside its states"},
    {"a history of no states", [](PackedRecords& r) { r.histories[1].states.clear(); },
     "holds 0 states"},
    {"a state cut short", [](PackedRecords& r) { r.histories[0].states[1] = Bytes(899); },
     "a state is not 900 bytes"},
    {"a state missing", [](PackedRecords& r) { r.histories[0].states[0].reset(); },
     "a state is not 900 bytes"},
    {"a change of no kind", [](PackedRecords& r) { r.done[0].kind = 6; },
     "change 1 of the records is of no kind"},
    {"a change's file damaged", [](PackedRecords& r) { r.done[0].file = Bytes(900); },
     "change 1 of the records: its file does not check"},
    {"a change's ids not its file's", [](PackedRecords& r) { r.done[0].before = {4}; },
     "change 1 of the records: its records do not match its file"},
    {"an add that would not grow the file",
     [](PackedRecords& r) {
       r.done[0].after = {4, 7};
     },
     "change 1 of the records: it cannot be made of its file"},
    {"a move up of the first record",
     [](PackedRecords& r) {
       r.done[0] = {3, paint::kAbsent, 0, {4, 7}, {7, 4}, Bytes(2 * 941), {}};
     },
     "change 1 of the records: it cannot be made of its file"},
    {"a rename without its name", [](PackedRecords& r) { r.undone[0].text.reset(); },
     "change 2 of the records: its name does not check"},
    {"a rename of no record", [](PackedRecords& r) { r.undone[0].renamed = 5; },
     "change 2 of the records: its name does not check"},
    {"a name longer than is typed", [](PackedRecords& r) { r.undone[0].text = Bytes(161, 'a'); },
     "change 2 of the records: its name does not check"},
    {"more changes than are kept",
     [](PackedRecords& r) { r.done.assign(paint::kFileChangeLimit + 1, r.done[0]); },
     "more changes of the records are kept than 100"},
};

TEST(StoredRecords, EachDamageIsSaidAndWholeRecordsCheck) {
  for (const RecordsDamage& c : kRecordsDamage) {
    SCOPED_TRACE(c.what);
    PackedRecords records = WholeRecords();
    c.damage(records);
    ExpectSays(paint::CheckStoredRecords(Pack(records), 3, 1), c.says);
  }
}

TEST(StoredRecords, TheirHistoriesAreBoundedAndThePackingWhole) {
  PackedRecords big;
  for (uint32_t id = 0; id < 20; ++id) big.ids.push_back(id);
  for (uint32_t id = 1; id < 20; ++id) big.histories.push_back({id, 0, {}});
  for (auto& history : big.histories) history.states.assign(paint::kStepLimit + 1, Bytes(900));
  EXPECT_NE(paint::CheckStoredRecords(Pack(big), 20, 0).find("over their bound"),
            std::string::npos);
  std::string whole = Pack(WholeRecords());
  for (std::string packed :
       {std::string(), whole.substr(0, 9), whole.substr(0, whole.size() - 1), whole + '\0'}) {
    EXPECT_NE(paint::CheckStoredRecords(packed, 3, 1), "") << packed.size();
  }
}

}  // namespace
