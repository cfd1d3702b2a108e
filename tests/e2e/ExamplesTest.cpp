// The bundled samples are what their sources make.
#include <gtest/gtest.h>

#include "support/TestSupport.h"

using namespace testing_support;

// Runs the built scftool on text art and compares its output with the committed sample byte for
// byte. The sample itself must also be mirror-symmetric, and bad art or an output name already in
// use must make the tool fail. The tool writes into temporary folders, so the committed sample is
// only read.
TEST(Examples, CommittedSampleIsWhatItsSourceGives) {
  TempDir dir;
  RunResult r = RunProgram({SCFTOOL_BINARY, "import", SCFVIEW_SOURCE_DIR "/examples/test.txt", "-o",
                            dir / "test.SCF", "--name", "ship"},
                           dir.path());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::string made = ReadBytes(dir / "test.SCF");
  EXPECT_EQ(made.size(), 941u);
  EXPECT_EQ(made, ReadBytes(SCFVIEW_SOURCE_DIR "/examples/test.SCF"))
      << "examples/test.SCF is stale: rebuild it from examples/test.txt";
}

TEST(Examples, DefaultSampleIsSymmetricSoItsFramesMakeOneTurn) {
  std::string bytes = ReadBytes(SCFVIEW_SOURCE_DIR "/examples/test.SCF");
  ASSERT_EQ(bytes.size(), 941u);
  // The cells follow 41 bytes of header: 41 + 30 * 30 = 941. Cell a = 0 must equal a = 29, 1 must
  // equal 28, and so on for every b.
  for (int a = 0; a < 30; ++a) {
    for (int b = 0; b < 30; ++b) {
      ASSERT_EQ(bytes[41 + CellIndex(a, b)], bytes[41 + CellIndex(29 - a, b)]) << a << "," << b;
    }
  }
}

TEST(Examples, ToolRefusesBadArtAndKeepsExistingFiles) {
  TempDir dir;
  // 930 bytes is also the size of 30 proper lines with their newlines, so the file's size alone
  // does not give it away.
  WriteBytes(dir / "bad.txt", std::string(30 * 31, '.'));  // one line of 930 characters
  RunResult r = RunProgram(
      {SCFTOOL_BINARY, "import", dir / "bad.txt", "-o", dir / "x.SCF", "--name", "a"}, dir.path());
  EXPECT_EQ(r.exitCode, 1);
  std::string art;
  for (int i = 0; i < 30; ++i)
    art += (i == 4 ? std::string(29, '.') + "G" : std::string(30, '.')) + "\n";
  WriteBytes(dir / "art.txt", art);
  r = RunProgram({SCFTOOL_BINARY, "import", dir / "art.txt", "-o", dir / "x.SCF", "--name", "a"},
                 dir.path());
  EXPECT_EQ(r.exitCode, 1);
  // i == 4 is the fifth line and the G its thirtieth character, hence 5:30 in the message.
  EXPECT_NE(r.err.find(":5:30:"), std::string::npos) << r.err;
  WriteBytes(dir / "keep.SCF", "old");
  // A line takes 31 bytes with its newline, so index 4 * 31 + 29 = 153 is the G reported above.
  // With it replaced, the existing keep.SCF is what stands in the way.
  art[4 * 31 + 29] = 'F';
  WriteBytes(dir / "art.txt", art);
  r = RunProgram({SCFTOOL_BINARY, "import", dir / "art.txt", "-o", dir / "keep.SCF", "--name", "a"},
                 dir.path());
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(ReadBytes(dir / "keep.SCF"), "old");
}
