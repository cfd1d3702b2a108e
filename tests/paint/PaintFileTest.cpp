// The file being painted: which bytes are a sprite file and what the user
// is told of those that are not, the bytes written back, and names in the
// PC's code page.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "PaintFile.h"

namespace {

// count records, each its index in every pixel, then extra bytes.
std::string FileOf(int count, size_t extra = 0, const std::string& start = "") {
  std::string bytes;
  for (int i = 0; i < count; ++i) {
    std::string record(sizeof(SpriteRecord), static_cast<char>(i + 1));
    record[0] = 0;
    bytes += record;
  }
  bytes += std::string(extra, 'x');
  return bytes.replace(0, start.size(), start);
}

struct SplitCase {
  const char* name;
  std::string bytes;
  size_t records;  // 0: refused
  std::string error;
};

void PrintTo(const SplitCase& c, std::ostream* out) { *out << c.name; }

class SplitSpriteFile : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitSpriteFile, TakesWholeRecordsAndSaysWhyNot) {
  const SplitCase& c = GetParam();
  std::vector<SpriteRecord> records;
  std::string error;
  EXPECT_EQ(paint::SplitSpriteFile(c.bytes, "ship.SCF", records, error), c.records != 0);
  EXPECT_EQ(records.size(), c.records);
  EXPECT_EQ(error, c.error);
  for (size_t i = 0; i < records.size(); ++i) {
    EXPECT_EQ(records[i].Pixels[0], static_cast<int8_t>(i + 1)) << "record " << i;
  }
  if (c.records != 0) {
    EXPECT_EQ(paint::FileBytes(records), c.bytes) << "not byte for byte";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, SplitSpriteFile,
    testing::Values(
        SplitCase{"OneRecord", FileOf(1), 1, ""}, SplitCase{"ThreeRecords", FileOf(3), 3, ""},
        SplitCase{"Empty", "", 0,
                  "\"ship.SCF\" is empty: a sprite file holds one or more records of 941 bytes"},
        SplitCase{"ABitShort", FileOf(1).substr(1), 0,
                  "\"ship.SCF\" is 940 bytes: 0 whole records of 941 bytes and 940 bytes over; a "
                  "sprite file holds whole records only"},
        SplitCase{"BytesOver", FileOf(2, 3), 0,
                  "\"ship.SCF\" is 1885 bytes: 2 whole records of 941 bytes and 3 bytes over; a "
                  "sprite file holds whole records only"},
        SplitCase{"APicture", FileOf(0, 100, "\x89PNG\r\n\x1a\n"), 0,
                  "\"ship.SCF\" is 100 bytes: 0 whole records of 941 bytes and 100 bytes over; it "
                  "looks like a PNG picture, not a sprite file, but the browser could not decode "
                  "it"}),
    [](const testing::TestParamInfo<SplitCase>& info) { return info.param.name; });

struct NameCase {
  const char* name;
  std::string typed;
  std::string stored;  // the record's name bytes, when taken
  std::string error;   // when refused
};

void PrintTo(const NameCase& c, std::ostream* out) { *out << c.name; }

class SetName : public testing::TestWithParam<NameCase> {};

TEST_P(SetName, PutsTheNameInCodePage437OrSaysWhyNot) {
  const NameCase& c = GetParam();
  SpriteRecord record{};
  std::memset(record.Name.Chars, 'z', sizeof record.Name.Chars);
  record.Name.Length = 40;
  std::string error;
  bool taken = paint::SetName(record, c.typed, error);
  EXPECT_EQ(taken, c.error.empty());
  EXPECT_EQ(error, c.error);
  if (!taken) return;
  EXPECT_EQ(std::string(record.Name.Chars, record.Name.Length), c.stored);
  // The bytes after the name zero, as scftool import leaves them.
  for (size_t i = record.Name.Length; i < sizeof record.Name.Chars; ++i) {
    EXPECT_EQ(record.Name.Chars[i], 0) << i;
  }
  EXPECT_EQ(paint::NameText(record), c.typed);
}

INSTANTIATE_TEST_SUITE_P(
    Names, SetName,
    testing::Values(NameCase{"Plain", "SHIP", "SHIP", ""}, NameCase{"Empty", "", "", ""},
                    NameCase{"CodePageLetters", "caf\xc3\xa9 \xe2\x96\x88", "caf\x82 \xdb", ""},
                    NameCase{"FortyBytes", std::string(40, 'n'), std::string(40, 'n'), ""},
                    NameCase{"FortyOneBytes", std::string(41, 'n'), "",
                             "the name is 41 bytes; a name holds at most 40"},
                    NameCase{"NotInTheCodePage", "ship \xe2\x82\xac", "",
                             "\"\\xE2\\x82\\xAC\" is not in the PC's code page 437"},
                    NameCase{"AControlCharacter", "a\tb", "",
                             "\"\\x09\" is not in the PC's code page 437"}),
    [](const testing::TestParamInfo<NameCase>& info) { return info.param.name; });

}  // namespace
