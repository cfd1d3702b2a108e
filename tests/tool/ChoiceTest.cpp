// The record the listing names is the one scfview shows.
#include <gtest/gtest.h>

#include <cstring>
#include <regex>

#include "ToolSupport.h"

using namespace testing_support;
using namespace tool_testing;

namespace {

// The record number the listing says scfview loads, 0 for none.
int ListedChoice(const std::string& listing) {
  std::smatch m;
  if (std::regex_search(listing, m, std::regex("scfview loads record ([0-9]+)"))) {
    return std::stoi(m[1]);
  }
  EXPECT_NE(listing.find("scfview loads no record"), std::string::npos) << listing;
  return 0;
}

// The record number scfview shows (cell (0, 0) lands at (100, 99) in
// frame 1), 0 when it stops with the sprite report.
int ViewerChoice(const TempDir& dir) {
  RunResult r = RunScfview(dir.path(), "esc");
  if (r.exitCode == 1) {
    EXPECT_EQ(r.out, "Sprite not found - TEST.SCF | \n");
    return 0;
  }
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  return PixelAt(ReadSnapshot(dir / "snap/screen-0001.png"), 100, 99);
}

}  // namespace

TEST(Choice, ListingNamesTheRecordTheViewerShows) {
  const std::vector<std::vector<std::string>> files = {
      {"X", "", ""},      // the last record is compared before any is read
      {"", "X"},          //
      {"X", "", "Y"},     //
      {"anything"},       // one record: names are not looked at
      {"X", "Y"},         // none
      {"", "", "X", ""},  // last again, though three have the name
      {"a", "", "b", "", "c"},
  };
  for (const auto& names : files) {
    SCOPED_TRACE(names.size());
    TempDir dir;
    WriteSpriteFile(dir / "test.SCF", NumberedSprites(names));
    RunResult listed = RunTool({"list", "test.SCF"}, dir.path());
    ASSERT_EQ(listed.exitCode, 0) << listed.err;
    EXPECT_EQ(ListedChoice(listed.out), ViewerChoice(dir)) << listed.out;
  }
}

TEST(Choice, IdenticalRecordsAreToldApartAsTheSearchGoes) {
  // Three equal records: the viewer takes the last, compared first.
  TempDir dir;
  SpriteRecord same = BlankSprite("");
  WriteSpriteFile(dir / "s.SCF", {same, same, same});
  RunResult r = RunTool({"list", "s.SCF"}, dir.path());
  EXPECT_NE(r.out.find("scfview loads record 3, the last"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("not record 1, 2"), std::string::npos) << r.out;
}

TEST(Choice, ListingShowsNamesCellsAndOddLengths) {
  TempDir dir;
  SpriteRecord plain = BlankSprite("ship");
  SetCell(plain, 3, 7, 12);
  SetCell(plain, 20, 2, -2);  // plotted as colour 14
  SetCell(plain, 9, 9, -1);   // no pixel
  SpriteRecord odd = BlankSprite("a\tb\"\xE9");
  SpriteRecord tooLong = BlankSprite(std::string(40, 'n'));
  tooLong.Name.Length = 42;
  tooLong.Pixels[0] = 'p';
  tooLong.Pixels[1] = 'q';
  WriteSpriteFile(dir / "s.SCF", {plain, odd, tooLong});
  RunResult r = RunTool({"list", "s.SCF"}, dir.path());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(
      std::regex_search(r.out, std::regex("\n +1  \"ship\" +2  12 14 +\\(3,2\\)-\\(20,7\\)\n")))
      << r.out;
  EXPECT_NE(r.out.find("\"a\\x09b\\x22\\xE9\""), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"" + std::string(40, 'n') + "pq\""), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("[name length 42 is over 40"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("scfview loads no record: none has the empty name"), std::string::npos);
}

TEST(Choice, PartialAndEmptyFilesAreReportedAfterTheWholeRecords) {
  TempDir dir;
  WriteBytes(dir / "part.SCF", RecordBytes(BlankSprite("one")) + std::string(59, 'x'));
  RunResult r = RunTool({"list", "part.SCF"}, dir.path());
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.out.find("\"one\""), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("1 record, 1000 bytes"), std::string::npos) << r.out;
  EXPECT_NE(r.err.find("\"part.SCF\" is 1000 bytes: 1 whole record of 941 bytes and 59 bytes "
                       "over; a sprite file holds whole records only; scfview stops with "
                       "runtime error 100 on it"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1);

  // A picture is told as the viewer's page tells it, with the way to make
  // a sprite file of it.
  WriteBytes(dir / "cut.png", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(1000, 'x'));
  r = RunTool({"list", "cut.png"}, dir.path());
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("\"cut.png\" is 1008 bytes: 1 whole record of 941 bytes and 67 bytes "
                       "over; it looks like a PNG picture, not a sprite file: make one of it "
                       "with scftool import PICTURE -o SPRITE.SCF --name \"\""),
            std::string::npos)
      << r.err;

  WriteBytes(dir / "empty.SCF", "");
  r = RunTool({"list", "empty.SCF"}, dir.path());
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("empty"), std::string::npos) << r.err;

  // A file the system reports as empty is empty, whatever reads give, as
  // for scfview's loader.
  r = RunTool({"list", "/proc/self/environ"}, dir.path());
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.out.find("0 records, 0 bytes"), std::string::npos) << r.out;
  EXPECT_NE(r.err.find("\"/proc/self/environ\" is empty"), std::string::npos) << r.err;
}
