// The file's records as the painter changes them, and where the record
// being painted goes.
#include <gtest/gtest.h>

#include "FileRecords.h"
#include "SpriteFile.h"

namespace {

using paint::RecordChange;

// The records' names, one letter a record: "abc".
std::vector<SpriteRecord> FileOf(const std::string& names) {
  std::vector<SpriteRecord> file;
  for (char name : names) file.push_back(scftool::BlankRecord(std::string(1, name)));
  return file;
}

std::string NamesOf(const std::vector<SpriteRecord>& file) {
  std::string names;
  for (const SpriteRecord& record : file) {
    names += record.Name.Length == 0 ? '_' : record.Name.Chars[0];
  }
  return names;
}

TEST(FileRecords, EachChangeAndWhereThePaintedRecordGoes) {
  struct Case {
    const char* names;
    size_t editing;
    RecordChange change;
    const char* after;  // nullptr: refused
    size_t editingAfter;
    const char* says;
  };
  const Case cases[] = {
      {"abc", 0, RecordChange::kAdd, "abc_", 3, ""},
      {"abc", 1, RecordChange::kDuplicate, "abbc", 2, ""},
      {"abc", 2, RecordChange::kDuplicate, "abcc", 3, ""},
      {"abc", 1, RecordChange::kDelete, "ac", 1, ""},
      {"abc", 2, RecordChange::kDelete, "ab", 1, ""},
      {"a", 0, RecordChange::kDelete, nullptr, 0, "one record at least"},
      {"abc", 1, RecordChange::kUp, "bac", 0, ""},
      {"abc", 1, RecordChange::kDown, "acb", 2, ""},
      {"abc", 0, RecordChange::kUp, nullptr, 0, "record 1 is already the first"},
      {"abc", 2, RecordChange::kDown, nullptr, 2, "record 3 is already the last"},
      {"abc", 3, RecordChange::kAdd, nullptr, 3, "there is no record 4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.names) + " at " + std::to_string(c.editing));
    std::vector<SpriteRecord> file = FileOf(c.names);
    size_t editing = c.editing;
    std::string error;
    bool made = paint::ChangeRecords(file, editing, c.change, error);
    EXPECT_EQ(made, c.after != nullptr);
    EXPECT_EQ(NamesOf(file), c.after ? c.after : c.names);
    EXPECT_EQ(editing, c.editingAfter);
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
}

TEST(FileRecords, ACopyIsTheRecordByteForByte) {
  std::vector<SpriteRecord> file = FileOf("ab");
  file[0].Name.Chars[20] = 'x';  // past the name's length, kept in a copy
  file[0].Pixels[5] = -7;
  size_t editing = 0;
  std::string error;
  ASSERT_TRUE(paint::ChangeRecords(file, editing, RecordChange::kDuplicate, error));
  EXPECT_EQ(scftool::RecordBytes(file[1]), scftool::RecordBytes(file[0]));
}

}  // namespace
