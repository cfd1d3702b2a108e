// No output file is lost or half-written, and bad input writes nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "ToolSupport.h"

using namespace testing_support;
using namespace tool_testing;

namespace {

const std::string kSample = SCFVIEW_SOURCE_DIR "/examples/test.SCF";
const std::string kArt = SCFVIEW_SOURCE_DIR "/examples/test.txt";

// Runs scftool under sh with a file size limit of 1 KiB (2 blocks of 512
// bytes, or 1 of 1024), so any write of more stops half-way: with the limit
// signal ignored the write fails, else the process is killed in the write.
RunResult RunToolLimited(const std::vector<std::string>& args, const std::string& folder,
                         bool killed) {
  std::string command =
      std::string(killed ? "" : "trap '' XFSZ; ") + "ulimit -f 1; exec " + SCFTOOL_BINARY;
  for (const std::string& a : args) command += " '" + a + "'";
  return RunProgram({"/bin/sh", "-c", command}, folder);
}

}  // namespace

TEST(NothingLost, ExistingOutputIsReplacedOnlyWithForce) {
  const std::vector<std::vector<std::string>> writes = {
      {"import", kArt, "-o", "out"},        {"export", kSample, "-o", "out.png"},
      {"export", kSample, "-o", "out.txt"}, {"frames", kSample, "-o", "out.png"},
      {"frames", kSample, "-o", "out.gif"},
  };
  for (std::vector<std::string> args : writes) {
    SCOPED_TRACE(args[0] + " " + args[3]);
    if (args[0] == "import") args.insert(args.end(), {"--name", "x"});
    TempDir dir;
    WriteBytes(dir / args[3], "old");
    RunResult r = RunTool(args, dir.path());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("exists; --force replaces it"), std::string::npos) << r.err;
    EXPECT_EQ(ReadBytes(dir / args[3]), "old");
    args.push_back("--force");
    r = RunTool(args, dir.path());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(ReadBytes(dir / args[3]), "old");
    EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{args[3]});
  }
  // A folder of frames: one existing file stops the whole set.
  TempDir dir;
  ASSERT_EQ(RunTool({"frames", kSample, "--dir", "f"}, dir.path()).exitCode, 0);
  EXPECT_EQ(Entries(dir / "f").size(), 16u);
  WriteBytes(dir / "f/frame-16.png", "old");
  std::remove((dir / "f/frame-01.png").c_str());
  EXPECT_EQ(RunTool({"frames", kSample, "--dir", "f"}, dir.path()).exitCode, 1);
  EXPECT_FALSE(PathExists(dir / "f/frame-01.png"));
  EXPECT_EQ(ReadBytes(dir / "f/frame-16.png"), "old");
  EXPECT_EQ(RunTool({"frames", kSample, "--dir", "f", "--force"}, dir.path()).exitCode, 0);
  EXPECT_EQ(Entries(dir / "f").size(), 16u);
}

TEST(NothingLost, AnInterruptedWriteLeavesTheOldFile) {
  for (bool killed : {false, true}) {
    SCOPED_TRACE(killed ? "killed in the write" : "the write fails");
    TempDir dir;
    // Two records already: the new file would be 2823 bytes.
    std::string old = ReadBytes(kSample) + ReadBytes(kSample);
    WriteBytes(dir / "s.SCF", old);
    RunResult r = RunToolLimited({"import", kArt, "-o", "s.SCF", "--name", "", "--append"},
                                 dir.path(), killed);
    EXPECT_NE(r.exitCode, 0);
    EXPECT_EQ(ReadBytes(dir / "s.SCF"), old);
    r = RunToolLimited({"frames", kSample, "-o", "s.SCF.png", "--scale", "8"}, dir.path(), killed);
    EXPECT_NE(r.exitCode, 0);
    EXPECT_FALSE(PathExists(dir / "s.SCF.png"));

    if (!killed) {
      EXPECT_EQ(r.exitCode, 1);
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
      // A failed write takes its temporary file with it.
      EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"s.SCF"});
    }
  }
}

TEST(NothingLost, AFrameSetCutShortIsTakenBack) {
  TempDir dir;
  // Frame 9 cannot be written where a folder is in its way.
  std::filesystem::create_directories(dir / "f/frame-09.png");
  RunResult r = RunTool({"frames", kSample, "--dir", "f", "--force"}, dir.path());
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("frame-09.png"), std::string::npos) << r.err;
  EXPECT_EQ(Entries(dir / "f"), std::vector<std::string>{"frame-09.png"});
}

TEST(NothingLost, AppendAddsOneRecordAndRefusesAPartialFile) {
  TempDir dir;
  std::string one = ReadBytes(kSample);
  WriteBytes(dir / "s.SCF", one);
  ASSERT_EQ(RunTool({"import", kArt, "-o", "s.SCF", "--name", "", "--append"}, dir.path()).exitCode,
            0);
  std::string two = ReadBytes(dir / "s.SCF");
  ASSERT_EQ(two.size(), 2 * 941u);
  EXPECT_EQ(two.substr(0, 941), one);
  EXPECT_EQ(two[941], 0);  // the empty name
  EXPECT_EQ(two.substr(941 + 41), one.substr(41));
  // A missing file is made.
  ASSERT_EQ(
      RunTool({"import", kArt, "-o", "new.SCF", "--name", "a", "--append"}, dir.path()).exitCode,
      0);
  EXPECT_EQ(ReadBytes(dir / "new.SCF").size(), 941u);

  // A file marked read-only is left alone, with --append or --force.
  chmod((dir / "new.SCF").c_str(), 0444);
  for (const char* how : {"--append", "--force"}) {
    RunResult r = RunTool({"import", kArt, "-o", "new.SCF", "--name", "b", how}, dir.path());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("read-only"), std::string::npos) << r.err;
    EXPECT_EQ(ReadBytes(dir / "new.SCF").size(), 941u);
  }

  WriteBytes(dir / "part.SCF", one + "xyz");
  RunResult r = RunTool({"import", kArt, "-o", "part.SCF", "--name", "a", "--append"}, dir.path());
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("nothing appended"), std::string::npos) << r.err;
  EXPECT_EQ(ReadBytes(dir / "part.SCF"), one + "xyz");
}

TEST(NothingLost, BadInputIsNamedAndWritesNothing) {
  TempDir dir;
  std::string art = ReadBytes(kArt);
  std::string badArt = art;
  badArt[4 * 31 + 29] = 'G';  // line 5, column 30
  WriteBytes(dir / "bad.txt", badArt);
  WriteBytes(dir / "short.txt", art.substr(0, 31 * 29));
  WriteBytes(dir / "fake.png", "not a picture at all");
  std::vector<uint32_t> noise(30 * 30);
  for (size_t i = 0; i < noise.size(); ++i)
    noise[i] = static_cast<uint32_t>(i * 2654435761u) | 0xFF;
  WriteRgbaPng(dir / "whole.png", 30, 30, noise);
  std::string whole = ReadBytes(dir / "whole.png");
  WriteBytes(dir / "cut.png", whole.substr(0, whole.size() / 2));
  std::remove((dir / "whole.png").c_str());
  WriteRgbaPng(dir / "wide.png", 31, 2, std::vector<uint32_t>(62, 0));
  WriteRgbaPng(dir / "odd.png", 1, 1, {0x123456FF});
  WriteBytes(dir / "empty.SCF", "");
  WriteBytes(dir / "part.SCF", std::string(1000, '\0'));
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {{"import", "bad.txt", "--name", "a"}, "\"bad.txt\":5:30: 'G' is not"},
      {{"import", "short.txt", "--name", "a"}, "29 lines, not 30"},
      {{"import", "fake.png", "--name", "a"}, "not a PNG file"},
      {{"import", "cut.png", "--name", "a"}, "damaged or cut-short PNG"},
      {{"import", "wide.png", "--name", "a"}, "31 x 2 pixels, more than 30 x 30"},
      {{"import", "odd.png", "--name", "a", "--strict"}, "--strict refuses"},
      {{"import", kArt, "--name", std::string(41, 'n')}, "at most 40"},
      {{"export", "empty.SCF"}, "empty"},
      {{"export", "part.SCF"}, "59 bytes after the last whole record"},
      {{"frames", "part.SCF"}, "59 bytes after the last whole record"},
      {{"export", "missing.SCF"}, "No such file"},
      {{"export", "."}, "not a regular file"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.begin() + 2, {"-o", args[0] == "import" ? "out.SCF" : "out.png"});
    SCOPED_TRACE(args[0] + " " + args[1]);
    RunResult r = RunTool(args, dir.path());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_FALSE(PathExists(dir / "out.SCF"));
    EXPECT_FALSE(PathExists(dir / "out.png"));
  }
}

TEST(NothingLost, UsageErrorsGiveOneLineAndCodeTwo) {
  TempDir dir;
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"draw"},
      {"list"},
      {"list", "a", "b"},
      {"export", "a.SCF"},
      {"export", "a.SCF", "-o", "x.bmp"},
      {"export", "a.SCF", "-o", "x.png", "--scale", "0"},
      {"export", "a.SCF", "-o", "x.png", "--record", "1", "--name", "a"},
      {"import", "a.txt", "-o", "x.SCF"},
      {"import", "a.txt", "-o", "x.SCF", "--name", "a", "--append", "--force"},
      {"import", "a.txt", "-o", "x.SCF", "--name", "a", "--colour"},
      {"frames", "a.SCF"},
      {"frames", "a.SCF", "-o", "x.png", "--dir", "d"},
      {"frames", "a.SCF", "-o", "x.png", "--scale", "33"},
      {"frames", "a.SCF", "-o"},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(args.empty() ? "(none)" : args.back());
    RunResult r = RunTool(args, dir.path());
    EXPECT_EQ(r.exitCode, 2);
    if (!args.empty()) {
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
  }
  for (const char* command : {"list", "export", "import", "frames"}) {
    RunResult r = RunTool({command, "--help"}, dir.path());
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out.rfind(std::string("Usage: scftool ") + command, 0), 0u) << r.out;
  }
  EXPECT_TRUE(Entries(dir.path()).empty());
}
