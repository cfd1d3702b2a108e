// No output file is lost or half-written, and bad input writes nothing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <pwd.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <map>

#include "ToolSupport.h"
#include "platform/host/files/OutputFile.h"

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

// Whether the folder's file system makes files without a name, which a
// killed run cannot leave behind.
bool MakesUnnamedFiles(const std::string& folder) {
  int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd >= 0) ::close(fd);
  return fd >= 0;
}

// The names of a sprite file's records, in order.
std::vector<std::string> RecordNames(const std::string& bytes) {
  std::vector<std::string> names;
  for (size_t at = 0; at + 941 <= bytes.size(); at += 941) {
    names.push_back(bytes.substr(at + 1, static_cast<uint8_t>(bytes[at])));
  }
  return names;
}

// Sets or clears the file's immutable attribute, which no rename gets past,
// root's neither; false with the reason where the file system or the
// writer's rights do not allow it.
bool SetImmutable(const std::string& path, bool immutable, std::string& why) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  int flags = 0;
  bool done = fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (done) {
    flags = immutable ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    done = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  if (!done) why = std::strerror(errno);
  if (fd >= 0) ::close(fd);
  return done;
}

// The frames of a folder, name by name.
std::map<std::string, std::string> FolderBytes(const std::string& folder) {
  std::map<std::string, std::string> bytes;
  for (const std::string& name : Entries(folder)) bytes[name] = ReadBytes(folder + "/" + name);
  return bytes;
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
  EXPECT_FALSE(Exists(dir / "f/frame-01.png"));
  EXPECT_EQ(ReadBytes(dir / "f/frame-16.png"), "old");
  EXPECT_EQ(RunTool({"frames", kSample, "--dir", "f", "--force"}, dir.path()).exitCode, 0);
  EXPECT_EQ(Entries(dir / "f").size(), 16u);

  // The longest name a folder entry holds is made, replaced and added to.
  TempDir longest;
  std::string name = std::string(251, 'n') + ".SCF";
  for (const char* how : {"--name=a", "--force", "--append"}) {
    std::vector<std::string> args = {"import", kArt, "-o", name, "--name=a"};
    if (std::string(how) != "--name=a") args.push_back(how);
    RunResult r = RunTool(args, longest.path());
    EXPECT_EQ(r.exitCode, 0) << how << ": " << r.err;
  }
  EXPECT_EQ(ReadBytes(longest / name).size(), 2 * 941u);
  EXPECT_EQ(Entries(longest.path()), std::vector<std::string>{name});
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
    EXPECT_FALSE(Exists(dir / "s.SCF.png"));

    if (!killed) {
      EXPECT_EQ(r.exitCode, 1);
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
    // A failed write takes its temporary file with it; a killed one has
    // none to leave where files are made without a name.
    if (!killed || MakesUnnamedFiles(dir.path())) {
      EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"s.SCF"});
    }
  }
}

// A signal that ends the process, sent while a replacement's temporary
// file has its name (after the link, before the rename), waits until the
// file is in place and the name gone: the process ends by it, leaving the
// new file and nothing else.
TEST(NothingLost, ASignalBetweenTheLinkAndTheRenameLeavesNothing) {
  static int signalSent = 0;
  for (int signal : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(strsignal(signal));
    TempDir dir;
    WriteBytes(dir / "out.png", "old");
    signalSent = signal;
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      host::SetPlacingHookForTests([] { kill(getpid(), signalSent); });
      std::string error;
      host::WriteOutputFile(dir / "out.png", "new", true, error);
      _exit(0);  // not reached: the signal ends the process first
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
    EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"out.png"});
    EXPECT_EQ(ReadBytes(dir / "out.png"), "new");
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

  // Over an old set, the same failure leaves every old frame byte for byte.
  TempDir old;
  ASSERT_EQ(RunTool({"frames", kSample, "--dir", "f", "--scale", "2"}, old.path()).exitCode, 0);
  std::remove((old / "f/frame-09.png").c_str());
  std::filesystem::create_directories(old / "f/frame-09.png");
  std::map<std::string, std::string> before;
  for (const std::string& name : Entries(old / "f")) {
    if (name != "frame-09.png") before[name] = ReadBytes(old / ("f/" + name));
  }
  ASSERT_EQ(before.size(), 15u);
  r = RunTool({"frames", kSample, "--dir", "f", "--force"}, old.path());
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("frame-09.png\" is a folder"), std::string::npos) << r.err;
  for (const auto& [name, bytes] : before) {
    EXPECT_TRUE(ReadBytes(old / ("f/" + name)) == bytes) << name << " changed";
  }
  EXPECT_EQ(Entries(old / "f").size(), 16u);
}

// A frame that cannot be replaced when its turn comes, after frames 1 to 8
// have taken their names: every old frame is put back, byte for byte, and
// nothing else is left in the folder.
TEST(NothingLost, AFrameThatCannotBeReplacedPutsEveryOldFrameBack) {
  // Marked immutable (as root), scftool itself meets it.
  {
    SCOPED_TRACE("an immutable frame-09.png");
    TempDir dir;
    ASSERT_EQ(RunTool({"frames", kSample, "--dir", "f", "--scale", "2"}, dir.path()).exitCode, 0);
    std::map<std::string, std::string> before = FolderBytes(dir / "f");
    std::string why;
    if (!SetImmutable(dir / "f/frame-09.png", true, why)) {
      GTEST_SKIP() << "cannot mark a file immutable here (needs root): " << why;
    }
    RunResult r = RunTool({"frames", kSample, "--dir", "f", "--force"}, dir.path());
    SetImmutable(dir / "f/frame-09.png", false, why);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("frame-09.png\": Operation not permitted"), std::string::npos) << r.err;
    EXPECT_TRUE(FolderBytes(dir / "f") == before) << ::testing::PrintToString(Entries(dir / "f"));
  }
  // A folder put in frame 9's place once every file is whole (any user):
  // swapped out, it is seen for what it is and goes back with the rest.
  {
    SCOPED_TRACE("a folder at frame-09.png after the checks");
    TempDir dir;
    static std::string folder;
    folder = dir.path();
    std::vector<host::OutputBytes> files;
    for (int k = 1; k <= 16; ++k) {
      std::string path = dir / ("frame-" + std::string(k < 10 ? "0" : "") + std::to_string(k));
      WriteBytes(path, "old " + std::to_string(k));
      files.push_back({path, "new " + std::to_string(k)});
    }
    std::map<std::string, std::string> before = FolderBytes(dir.path());
    host::SetPlacingHookForTests([] {
      std::remove((folder + "/frame-09").c_str());
      mkdir((folder + "/frame-09").c_str(), 0755);
    });
    std::string error;
    host::OutputResult result = host::WriteOutputFiles(files, true, error);
    host::SetPlacingHookForTests(nullptr);
    EXPECT_EQ(result, host::OutputResult::kFailed);
    EXPECT_NE(error.find("frame-09\" is a folder"), std::string::npos) << error;
    before.erase("frame-09");
    std::map<std::string, std::string> after = FolderBytes(dir.path());
    after.erase("frame-09");
    EXPECT_EQ(after, before);
    EXPECT_EQ(Entries(dir.path()).size(), 16u);
  }
}

TEST(NothingLost, AppendsAtTheSameTimeBothLand) {
  TempDir dir;
  const std::string run =
      std::string("'") + SCFTOOL_BINARY + "' import '" + kArt + "' -o s.SCF --append --name ";
  // Twenty pairs, every other one onto a file that is not there yet.
  for (int pair = 0; pair < 20; ++pair) {
    SCOPED_TRACE(pair);
    bool existing = pair % 2 == 0;
    std::remove((dir / "s.SCF").c_str());
    if (existing) WriteBytes(dir / "s.SCF", RecordBytes(BlankSprite("old")));
    RunProgram({"/bin/sh", "-c",
                "(" + run + "a 2>a.err; echo $? >a.code) & (" + run +
                    "b 2>b.err; echo $? >b.code) & wait"},
               dir.path());
    std::vector<std::string> names = RecordNames(ReadBytes(dir / "s.SCF"));
    std::vector<std::string> expected;
    if (existing) expected.push_back("old");
    for (const char* who : {"a", "b"}) {
      std::string err = ReadBytes(dir / (std::string(who) + ".err"));
      if (ReadBytes(dir / (std::string(who) + ".code")) == "0\n") {
        expected.push_back(who);
        EXPECT_EQ(err, "");
      } else {
        // A run that could not add its record says so, and suggests nothing
        // that would wipe the other's.
        EXPECT_NE(err.find("nothing appended"), std::string::npos) << who << ": " << err;
        EXPECT_EQ(err.find("--force"), std::string::npos) << who << ": " << err;
      }
    }
    std::sort(names.begin(), names.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
    EXPECT_GE(expected.size(), existing ? 2u : 1u);
  }
}

// A replacement and an append at the same time come one after the other:
// the file ends as the replacement alone (it came second) or the replacement
// and the appended record (it came first), never the old file with the
// record added and the replacement lost although it said it was done.
TEST(NothingLost, AReplacementAndAnAppendAtTheSameTimeComeInTurn) {
  TempDir dir;
  const std::string tool = std::string("'") + SCFTOOL_BINARY + "' import '" + kArt + "' -o s.SCF ";
  for (int pair = 0; pair < 20; ++pair) {
    SCOPED_TRACE(pair);
    WriteBytes(dir / "s.SCF", RecordBytes(BlankSprite("old")) + RecordBytes(BlankSprite("")));
    RunProgram({"/bin/sh", "-c",
                "(" + tool + "--force --name new 2>f.err; echo $? >f.code) & (" + tool +
                    "--append --name more 2>a.err; echo $? >a.code) & wait"},
               dir.path());
    EXPECT_EQ(ReadBytes(dir / "f.code"), "0\n") << ReadBytes(dir / "f.err");
    EXPECT_EQ(ReadBytes(dir / "a.code"), "0\n") << ReadBytes(dir / "a.err");
    std::vector<std::string> names = RecordNames(ReadBytes(dir / "s.SCF"));
    EXPECT_TRUE(names == std::vector<std::string>{"new"} ||
                names == (std::vector<std::string>{"new", "more"}))
        << ::testing::PrintToString(names);
  }
}

// Outputs a replacing rename would cut off from the file they stand for are
// left as they are, with every flag: a symbolic link (neither it nor the
// file it names changes) and a file of two hard links.
TEST(NothingLost, LinksAreNeitherCutNorFollowed) {
  const std::string one = ReadBytes(kSample);
  for (bool symbolic : {true, false}) {
    for (const char* how : {"", "--force", "--append"}) {
      SCOPED_TRACE(std::string(symbolic ? "symbolic link" : "hard link") + " " + how);
      TempDir dir;
      WriteBytes(dir / "target.SCF", one);
      if (symbolic) {
        ASSERT_EQ(symlink("target.SCF", (dir / "out.SCF").c_str()), 0);
      } else {
        ASSERT_EQ(link((dir / "target.SCF").c_str(), (dir / "out.SCF").c_str()), 0);
      }
      std::vector<std::string> args = {"import", kArt, "-o", "out.SCF", "--name", "x"};
      if (*how != '\0') args.push_back(how);
      RunResult r = RunTool(args, dir.path());
      EXPECT_EQ(r.exitCode, 1);
      std::string message = symbolic       ? "\"out.SCF\" is a symbolic link; it is left as it is"
                            : *how == '\0' ? "\"out.SCF\" exists; --force replaces it"
                                           : "\"out.SCF\" has 2 hard links";
      EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
      EXPECT_EQ(ReadBytes(dir / "target.SCF"), one);
      struct stat out {
      }, target{};
      ASSERT_EQ(lstat((dir / "out.SCF").c_str(), &out), 0);
      ASSERT_EQ(lstat((dir / "target.SCF").c_str(), &target), 0);
      if (symbolic) {
        ASSERT_TRUE(S_ISLNK(out.st_mode));
        EXPECT_EQ(std::filesystem::read_symlink(dir / "out.SCF"), "target.SCF");
      } else {
        EXPECT_EQ(out.st_ino, target.st_ino);
      }
      EXPECT_EQ(Entries(dir.path()), (std::vector<std::string>{"out.SCF", "target.SCF"}));
    }
  }
}

// As root, a replaced file keeps its owner and permission bits but never a
// set-user-ID or set-group-ID bit, which on a file root wrote would hand its
// user root's rights.
TEST(NothingLost, SetIdBitsDoNotOutliveAReplacementByRoot) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to give a file to another user";
  const passwd* nobody = getpwnam("nobody");
  if (nobody == nullptr) GTEST_SKIP() << "there is no user \"nobody\" to own the file";
  for (const char* how : {"--append", "--force"}) {
    SCOPED_TRACE(how);
    TempDir dir;
    std::string path = dir / "s.SCF";
    WriteBytes(path, ReadBytes(kSample));
    if (chown(path.c_str(), nobody->pw_uid, nobody->pw_gid) != 0) {
      GTEST_SKIP() << "cannot give a file to \"nobody\": " << std::strerror(errno);
    }
    ASSERT_EQ(chmod(path.c_str(), 06755), 0);
    RunResult r = RunTool({"import", kArt, "-o", "s.SCF", "--name", "x", how}, dir.path());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0755u);
    EXPECT_EQ(info.st_uid, nobody->pw_uid);
    EXPECT_EQ(info.st_gid, nobody->pw_gid);
  }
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
  EXPECT_NE(r.err.find("\"part.SCF\" is 944 bytes: 1 whole record of 941 bytes and 3 bytes over; "
                       "a sprite file holds whole records only; nothing appended"),
            std::string::npos)
      << r.err;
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
  // A 1 x 1 grey picture, then 100 MB of compressed zeros: about 100 KB.
  WriteBytes(dir / "bomb.png", PngFromChunks({{"IHDR", PngHeader(1, 1, 8, 0)},
                                              {"IDAT", Compressed(std::string(2, '\0'), 100 << 20)},
                                              {"IEND", ""}}));
  // The same, with a second header after the data that would let it all in.
  WriteBytes(dir / "late.png", PngFromChunks({{"IHDR", PngHeader(1, 1, 8, 0)},
                                              {"IDAT", Compressed(std::string(2, '\0'), 100 << 20)},
                                              {"IHDR", PngHeader(16000, 16000, 8, 6)},
                                              {"IEND", ""}}));
  // Two palette colours; the fourth pixel has index 5.
  WriteBytes(dir / "index.png", PngFromChunks({{"IHDR", PngHeader(4, 1, 8, 3)},
                                               {"PLTE", std::string(6, '\x7F')},
                                               {"IDAT", Compressed(std::string("\0\0\1\0\5", 5))},
                                               {"IEND", ""}}));
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {{"import", "bad.txt", "--name", "a"}, "\"bad.txt\":5:30: 'G' is not"},
      {{"import", "short.txt", "--name", "a"}, "29 lines, not 30"},
      {{"import", "fake.png", "--name", "a"}, "not a PNG, GIF, JPEG, WebP or text art"},
      {{"import", "cut.png", "--name", "a"}, "damaged or cut-short PNG"},
      {{"import", "wide.png", "--name", "a"}, "31 x 2 pixels, more than 30 x 30"},
      {{"import", "odd.png", "--name", "a", "--strict"}, "--strict refuses"},
      {{"import", kArt, "--name", std::string(41, 'n')}, "at most 40"},
      {{"export", "empty.SCF"}, "empty"},
      {{"export", "part.SCF"}, "59 bytes after the last whole record"},
      {{"frames", "part.SCF"}, "59 bytes after the last whole record"},
      {{"export", "missing.SCF"}, "No such file"},
      {{"export", "."}, "not a regular file"},
      {{"import", "bomb.png", "--name", "a"}, "more compressed image data than its 1 x 1 pixels"},
      {{"import", "late.png", "--name", "a"}, "more compressed image data than its 1 x 1 pixels"},
      {{"import", "index.png", "--name", "a"},
       "\"index.png\": pixel (3, 0) has palette index 5, past the palette's 2 colours"},
      // A name that would clear the user's terminal is shown, not obeyed.
      {{"export", "\x1B[2J.SCF"}, "\"\\x1B[2J.SCF\": No such file"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.begin() + 2, {"-o", args[0] == "import" ? "out.SCF" : "out.png"});
    SCOPED_TRACE(args[0] + " " + args[1]);
    RunResult r = RunTool(args, dir.path());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(r.err.find('\x1B'), std::string::npos) << r.err;
    EXPECT_FALSE(Exists(dir / "out.SCF"));
    EXPECT_FALSE(Exists(dir / "out.png"));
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
