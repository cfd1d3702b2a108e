// The committed samples and the README's picture are what their sources make.
#include <gtest/gtest.h>

#include "ToolSupport.h"

using namespace testing_support;
using namespace tool_testing;

TEST(Samples, CommittedFilesAreWhatTheBuildMakes) {
  const std::pair<const char*, const char*> files[] = {
      {"test.SCF", "examples/test.SCF"},
      {"asymmetric.SCF", "examples/asymmetric.SCF"},
      {"several.SCF", "examples/several.SCF"},
      {"frames.png", "docs/frames.png"},
  };
  for (const auto& [made, committed] : files) {
    std::string bytes = ReadBytes(std::string(SCFTOOL_MADE_DIR "/") + made);
    ASSERT_FALSE(bytes.empty()) << made;
    EXPECT_EQ(bytes, ReadBytes(std::string(SCFVIEW_SOURCE_DIR "/") + committed))
        << committed << " is stale: cmake --build --preset default --target update_examples";
  }
}

TEST(Samples, EachShowsWhatItIsFor) {
  TempDir dir;
  // The asymmetric sample differs from its mirror image about the vertical line.
  std::string flag = ReadBytes(SCFVIEW_SOURCE_DIR "/examples/asymmetric.SCF");
  ASSERT_EQ(flag.size(), 941u);
  int differing = 0;
  for (int a = 0; a < 30; ++a) {
    for (int b = 0; b < 30; ++b)
      differing += flag[41 + CellIndex(a, b)] != flag[41 + CellIndex(29 - a, b)];
  }
  EXPECT_GT(differing, 100);
  // Several named records, one with the empty name, and that one not last,
  // so the viewer's choice is the search's and not the shortcut's.
  RunResult r = RunTool({"list", SCFVIEW_SOURCE_DIR "/examples/several.SCF"}, dir.path());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("3 records"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("scfview loads record 2, the first that has the empty name"),
            std::string::npos)
      << r.out;
}
