/*
 * Writes small sprite files into a temporary folder and loads them through LoadSprite, to pin down
 * which record it picks, how it turns a name into a path, how it changes cells and which code it
 * exits with. A machine with a headless display is booted before each test. Where the choice of
 * record matters, the first cell carries the record's number, so one cell tells which record came
 * back.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/host/displays/headless/HeadlessDisplay.h"
#include "platform/host/pc/MachineState.h"
#include "sprite/LoadSprite.h"
#include "support/TestSupport.h"

using namespace testing_support;

namespace {

PString P(const std::string& s) { return Str(s.c_str()); }

class LoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // In this style the child process of a death test runs the test again from its start, so the
    // boot below also happens in the child.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    host::BootMachine(host::Settings{}, host::MakeHeadlessDisplay());
  }
  // Loads dir/name.SCF asking for `wanted`, and returns which record came.
  int LoadFrom(const std::vector<SpriteRecord>& records, const std::string& wanted) {
    // The file is written anew on each call, so one test can go through many sets of records. The
    // load is then given the name without .SCF, which it has to add.
    WriteSpriteFile(dir_ / "s.SCF", records);
    SpriteRecord sprite = BlankSprite();
    LoadSprite(P(dir_ / "s"), P(wanted), sprite);
    return sprite.Pixels[0];
  }
  TempDir dir_;
};

}  // namespace

TEST_F(LoaderTest, PicksRecordsByTheRulesOfTheNameSearch) {
  // Records are numbered from 1, as the first cell of each is.
  struct Case {
    std::vector<std::string> names;
    std::string wanted;
    int record;
  };
  const Case cases[] = {
      {{"X", "", ""}, "", 3},   // the last record matches before any record is read
      {{"", "X"}, "", 1},       //
      {{"X", "", "Y"}, "", 2},  //
      {{"anything"}, "", 1},    // one record: names are not looked at
      {{"a"}, "zzz", 1},        //
      {{"abc", "ABC", "abc"}, "ABC", 2},
      {{"ship", "ship", "x"}, "ship", 1},  // the first of equals, unless the last is one
      {{"ship", "x", "ship"}, "ship", 3},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LoadFrom(NumberedSprites(c.names), c.wanted), c.record) << c.wanted;
}

TEST_F(LoaderTest, NameLengthAbove40RunsOnIntoThePixels) {
  // Two records are needed: with a single one the names would not be compared at all.
  std::vector<SpriteRecord> records = NumberedSprites({"a", "b"});
  SpriteRecord& odd = records[0];
  // The length says 42 while the name holds 40 characters, so a compare that trusts the length
  // reads two bytes on into the cells.
  odd.Name.Length = 42;
  std::string wanted(40, 'n');
  std::memset(odd.Name.Chars, 'n', 40);
  odd.Pixels[0] = 'p';  // the 41st and 42nd name bytes are cells (0, 0) and (0, 1)
  odd.Pixels[1] = 'q';
  EXPECT_EQ(LoadFrom(records, wanted + "pq"), 'p');
}

TEST_F(LoaderTest, NoPixelBytesLoadAsZeroAndOtherNegativesStay) {
  SpriteRecord r = BlankSprite();
  // 0xFF is -1 in a signed cell. Of the 900 cells two are then set to other values, which leaves
  // 898 that must load as zero.
  std::memset(r.Pixels, 0xFF, sizeof r.Pixels);
  SetCell(r, 4, 4, -2);
  SetCell(r, 5, 5, -128);
  WriteSpriteFile(dir_ / "s.SCF", {r});
  SpriteRecord sprite = BlankSprite();
  LoadSprite(P(dir_ / "s"), P(""), sprite);
  int zeros = 0;
  for (int8_t v : sprite.Pixels) zeros += v == 0;
  EXPECT_EQ(zeros, 898);
  EXPECT_EQ(sprite.Pixels[CellIndex(4, 4)], -2);
  EXPECT_EQ(sprite.Pixels[CellIndex(5, 5)], -128);
}

TEST_F(LoaderTest, NamesWithADotAnywhereAreOpenedAsTheyStand) {
  // The dot is in the folder's name and the file's own name has none, yet it is enough to keep
  // .SCF from being added.
  ASSERT_EQ(mkdir((dir_ / "v1.0").c_str(), 0777), 0);
  WriteSpriteFile(dir_ / "v1.0/test", NumberedSprites({"x"}));
  SpriteRecord sprite = BlankSprite();
  LoadSprite(P(dir_ / "v1.0/test"), P(""), sprite);
  EXPECT_EQ(sprite.Pixels[0], 1);
}

TEST_F(LoaderTest, LongNamesAndReadOnlyFilesLoad) {
  // The file name is 124 characters long and already ends in .SCF, so it is opened as given.
  std::string name = dir_ / (std::string(120, 'L') + ".SCF");
  WriteSpriteFile(name, NumberedSprites({"x"}));
  ASSERT_EQ(chmod(name.c_str(), 0444), 0);
  SpriteRecord sprite = BlankSprite();
  LoadSprite(P(name), P(""), sprite);
  EXPECT_EQ(sprite.Pixels[0], 1);
}

TEST_F(LoaderTest, FailuresEndTheProcessWithTheirCodes) {
  SpriteRecord sprite = BlankSprite();
  // Each of these loads runs in a child process, so its exit does not end the test. Code 1 stands
  // for a file that is not accepted or a name that no record has, code 100 for data that ends too
  // early.
  EXPECT_EXIT(LoadSprite(P(dir_ / "missing"), P(""), sprite), ::testing::ExitedWithCode(1), "");
  WriteSpriteFile(dir_ / "two.SCF", NumberedSprites({"X", "Y"}));
  EXPECT_EXIT(LoadSprite(P(dir_ / "two"), P(""), sprite), ::testing::ExitedWithCode(1), "");
  WriteBytes(dir_ / "empty.SCF", "");
  EXPECT_EXIT(LoadSprite(P(dir_ / "empty"), P(""), sprite), ::testing::ExitedWithCode(100), "");
  // One whole record is followed by 59 bytes of a second, so the file's size is no multiple of a
  // record's.
  WriteBytes(dir_ / "partial.SCF", RecordBytes(BlankSprite()) + std::string(59, '\0'));
  EXPECT_EXIT(LoadSprite(P(dir_ / "partial"), P(""), sprite), ::testing::ExitedWithCode(100), "");
  ASSERT_EQ(mkdir((dir_ / "folder.SCF").c_str(), 0777), 0);
  EXPECT_EXIT(LoadSprite(P(dir_ / "folder"), P(""), sprite), ::testing::ExitedWithCode(1), "");
  // Opening a FIFO to read normally waits for a writer, and none comes here; the load has to give
  // up by itself.
  ASSERT_EQ(mkfifo((dir_ / "fifo.SCF").c_str(), 0666), 0);
  EXPECT_EXIT(LoadSprite(P(dir_ / "fifo"), P(""), sprite), ::testing::ExitedWithCode(1), "");
  EXPECT_EXIT(LoadSprite(P("/dev/zero"), P(""), sprite), ::testing::ExitedWithCode(1), "");
}
