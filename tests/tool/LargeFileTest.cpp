// A sprite file far larger than any picture, as large as scfview reads
// (72,000 records, 65 MiB): scftool lists it, adds to it, and exports and
// builds frames from its records, each run a record's memory and not the
// file's.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstring>
#include <fstream>
#include <string>

#include "ToolSupport.h"

using namespace testing_support;
using tool_testing::RunTool;

namespace {

constexpr size_t kRecords = 72000;
constexpr size_t kRecord = 941;
constexpr size_t kEmptyNamed = 36000;  // from 1: the record scfview loads
const std::string kSample = SCFVIEW_SOURCE_DIR "/examples/test.SCF";
const std::string kArt = SCFVIEW_SOURCE_DIR "/examples/test.txt";

std::string Named(std::string record, const std::string& name) {
  record[0] = static_cast<char>(name.size());
  std::memset(record.data() + 1, 0, 40);
  std::memcpy(record.data() + 1, name.data(), name.size());
  return record;
}

// Record k (from 1) of the large file.
std::string RecordOfLargeFile(const std::string& sample, size_t k) {
  return Named(sample, k == kEmptyNamed ? "" : "r" + std::to_string(k));
}

// The most memory any scftool run of this test took, in KiB.
[[maybe_unused]] long PeakChildKib() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return usage.ru_maxrss;
}

TEST(LargeFile, IsListedAddedToAndReadInARecordsMemory) {
  // Written and read back a record at a time: this process never holds the
  // file either, so that the runs it starts have nothing of it to share.
  TempDir dir;
  std::string sample = ReadBytes(kSample);
  {
    std::ofstream big(dir / "big.SCF", std::ios::binary);
    for (size_t k = 1; k <= kRecords; ++k) big << RecordOfLargeFile(sample, k);
  }
  WriteBytes(dir / "one.SCF", Named(sample, ""));

  RunResult list = RunTool({"list", "big.SCF"}, dir.path());
  ASSERT_EQ(list.exitCode, 0) << list.err;
  EXPECT_NE(list.out.find("72000 records, 67752000 bytes"), std::string::npos);
  EXPECT_NE(list.out.find(" 72000  \"r72000\""), std::string::npos);
  EXPECT_NE(list.out.find("scfview loads record 36000, the first that has the empty name"),
            std::string::npos);

  // The record scfview loads, and one by number, as from a file of that record alone.
  for (const auto& [big, one] :
       {std::pair<std::vector<std::string>, std::vector<std::string>>{
            {"export", "big.SCF", "-o", "a.txt"}, {"export", "one.SCF", "-o", "b.txt"}},
        {{"frames", "big.SCF", "--record", "36000", "-o", "a.png"},
         {"frames", "one.SCF", "-o", "b.png"}}}) {
    RunResult fromBig = RunTool(big, dir.path());
    ASSERT_EQ(fromBig.exitCode, 0) << fromBig.err;
    ASSERT_EQ(RunTool(one, dir.path()).exitCode, 0);
    EXPECT_TRUE(ReadBytes(dir / big.back()) == ReadBytes(dir / one.back())) << big[0];
  }

  RunResult added =
      RunTool({"import", kArt, "-o", "big.SCF", "--name", "added", "--append"}, dir.path());
  ASSERT_EQ(added.exitCode, 0) << added.err;
  std::ifstream after(dir / "big.SCF", std::ios::binary);
  std::string record(kRecord, '\0');
  size_t same = 0;
  for (size_t k = 1; k <= kRecords && after.read(record.data(), kRecord); ++k) {
    same += record == RecordOfLargeFile(sample, k);
  }
  EXPECT_EQ(same, kRecords);
  ASSERT_TRUE(after.read(record.data(), kRecord));
  EXPECT_EQ(record.substr(0, 6), std::string(1, 5) + "added");
  EXPECT_FALSE(after.read(record.data(), 1));

  // Each run held far less than the file; under AddressSanitizer the freed
  // memory it keeps back is counted too, so only without it.
#ifndef __SANITIZE_ADDRESS__
  EXPECT_LT(PeakChildKib() * 1024, static_cast<long>(kRecords * kRecord) / 2);
#endif
}

}  // namespace
