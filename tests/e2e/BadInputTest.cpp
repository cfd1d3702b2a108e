// Whatever lies at test.SCF, and whatever the settings say: the expected exit
// code and text, and the sprite file exactly as it was (bytes, mode, time).
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/TestSupport.h"

using namespace testing_support;

namespace {

const std::string kStop100 = "Runtime error 100 at 0000:0000.\n";
const std::string kNoFile = "Sprite file not found - TEST.SCF\n";
const std::string kNoSprite = "Sprite not found - TEST.SCF | \n";
constexpr size_t kRecord = sizeof(SpriteRecord);

struct BadInput {
  const char* what;
  std::function<void(const std::string& path)> make;  // puts it at path
  int exitCode;
  std::string out;
  // The folder's entry it is put at; one named otherwise than the program
  // opens it that loads must show what the same file at test.SCF shows.
  const char* name = "test.SCF";
};

std::function<void(const std::string&)> Bytes(std::string bytes) {
  return [bytes](const std::string& path) { WriteBytes(path, bytes); };
}

std::function<void(const std::string&)> Records(std::vector<SpriteRecord> records) {
  return [records](const std::string& path) { WriteSpriteFile(path, records); };
}

std::function<void(const std::string&)> WithMode(std::string bytes, mode_t mode) {
  return [bytes, mode](const std::string& path) {
    WriteBytes(path, bytes);
    ASSERT_EQ(chmod(path.c_str(), mode), 0);
  };
}

void MakeFolder(const std::string& path) { ASSERT_EQ(mkdir(path.c_str(), 0755), 0); }
void MakeFifo(const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0644), 0); }

// make, and other entries of the folder beside the one it makes.
std::function<void(const std::string&)> Beside(
    std::function<void(const std::string&)> make,
    std::vector<std::pair<std::string, std::string>> others) {
  return [=](const std::string& path) {
    make(path);
    std::string folder = std::filesystem::path(path).parent_path();
    for (const auto& [name, bytes] : others) WriteBytes(folder + "/" + name, bytes);
  };
}

std::string Record(uint8_t nameLength, uint8_t fill) {
  std::string r(kRecord, static_cast<char>(fill));
  r[0] = static_cast<char>(nameLength);
  return r;
}

std::vector<SpriteRecord> NamedRecords(size_t count, bool emptyNameLast) {
  std::vector<SpriteRecord> records(count, BlankSprite("A"));
  for (size_t k = 0; k < count; ++k) SetCell(records[k], static_cast<int>(k % 30), 3, 9);
  if (emptyNameLast) records.back() = BlankSprite("");
  return records;
}

// count records named "A" but the one at emptyAt; bytes more or fewer at the
// end make the last record partial.
std::function<void(const std::string&)> EmptyNameAt(size_t count, size_t emptyAt,
                                                    long extraBytes = 0) {
  return [=](const std::string& path) {
    std::vector<SpriteRecord> records = NamedRecords(count, false);
    records[emptyAt] = BlankSprite("");
    std::string bytes;
    for (const SpriteRecord& r : records) bytes += RecordBytes(r);
    if (extraBytes < 0) bytes.resize(bytes.size() - static_cast<size_t>(-extraBytes));
    bytes += std::string(static_cast<size_t>(extraBytes > 0 ? extraBytes : 0), 'x');
    WriteBytes(path, bytes);
  };
}

// What a run may not change: the entry itself, and a file's bytes.
struct Entry {
  bool exists = false;
  struct stat info {};
  std::string bytes;
  std::string linkTarget;
};

Entry Look(const std::string& path) {
  Entry e;
  e.exists = lstat(path.c_str(), &e.info) == 0;
  if (!e.exists) return e;
  if (S_ISREG(e.info.st_mode)) e.bytes = ReadBytes(path);
  if (S_ISLNK(e.info.st_mode)) {
    char target[256] = {};
    EXPECT_GT(readlink(path.c_str(), target, sizeof target - 1), 0);
    e.linkTarget = target;
  }
  return e;
}

void ExpectUnchanged(const Entry& before, const Entry& after, const char* what) {
  ASSERT_EQ(before.exists, after.exists) << what;
  EXPECT_EQ(before.info.st_ino, after.info.st_ino) << what;
  EXPECT_EQ(before.info.st_mode, after.info.st_mode) << what;
  EXPECT_EQ(before.info.st_size, after.info.st_size) << what;
  EXPECT_EQ(before.info.st_mtim.tv_sec, after.info.st_mtim.tv_sec) << what;
  EXPECT_EQ(before.info.st_mtim.tv_nsec, after.info.st_mtim.tv_nsec) << what;
  EXPECT_TRUE(before.bytes == after.bytes) << what << ": the bytes changed";
  EXPECT_EQ(before.linkTarget, after.linkTarget) << what;
}

// The snapshots a run left in folder, by name.
std::map<std::string, std::string> Snapshots(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    files[entry.path().filename()] = ReadBytes(entry.path());
  }
  return files;
}

// Runs scfview headless on each input in a folder of its own; command is
// scfview, or a command that drops privileges and then runs it.
void RunMatrix(const std::vector<BadInput>& inputs, const std::vector<std::string>& command) {
  for (const BadInput& input : inputs) {
    TempDir dir;
    // Readable and searchable for a user other than its owner.
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    std::string path = dir / input.name;
    input.make(path);
    Entry before = Look(path);
    std::map<std::string, std::string> env = {{"SCFVIEW_DISPLAY", "headless"},
                                              {"SCFVIEW_KEYS", "right esc"}};
    bool renamed = std::string(input.name) != "test.SCF";
    if (renamed) env["SCFVIEW_SNAPSHOT"] = dir / "snap";
    RunResult r = RunProgram(command, dir.path(), env);
    EXPECT_EQ(r.exitCode, input.exitCode) << input.what;
    EXPECT_EQ(r.out, input.out) << input.what;
    EXPECT_EQ(r.err, "") << input.what;
    ExpectUnchanged(before, Look(path), input.what);
    if (renamed && input.exitCode == 0) {
      TempDir same;
      WriteBytes(same / "test.SCF", ReadBytes(path));
      env["SCFVIEW_SNAPSHOT"] = same / "snap";
      RunResult sameRun = RunProgram(command, same.path(), env);
      EXPECT_EQ(r.exitCode, sameRun.exitCode) << input.what << ", as test.SCF";
      EXPECT_TRUE(Snapshots(dir / "snap") == Snapshots(same / "snap"))
          << input.what << ": the screens differ from test.SCF's";
    }
  }
}

// A command that runs scfview as the user "nobody", from a copy in the
// folder (the build folder may be closed to other users); else empty, with
// the reason.
std::vector<std::string> AsNobody(const TempDir& folder, std::string& reason) {
  const passwd* nobody = getpwnam("nobody");
  if (nobody == nullptr) {
    reason = "there is no user \"nobody\" to run as";
    return {};
  }
  if (access("/usr/bin/setpriv", X_OK) != 0) {
    reason = "setpriv (util-linux) is missing, so privileges cannot be dropped";
    return {};
  }
  std::string copy = folder / "scfview";
  std::error_code error;
  std::filesystem::copy_file(SCFVIEW_BINARY, copy, error);
  if (error || chmod(folder.path().c_str(), 0755) != 0 || chmod(copy.c_str(), 0755) != 0) {
    reason = "cannot copy scfview to " + folder.path() + ": " + error.message();
    return {};
  }
  std::vector<std::string> command = {"/usr/bin/setpriv",
                                      "--reuid=" + std::to_string(nobody->pw_uid),
                                      "--regid=" + std::to_string(nobody->pw_gid),
                                      "--clear-groups",
                                      "--",
                                      copy};
  std::vector<std::string> probe = command;
  probe.push_back("--version");
  if (RunProgram(probe, folder.path()).exitCode != 0) {
    reason = "the user \"nobody\" cannot run " + copy + " (is the temporary folder closed?)";
    return {};
  }
  return command;
}

}  // namespace

TEST(BadInput, EverySpriteFileEndsAsItShouldAndStaysUntouched) {
  std::vector<BadInput> inputs = {
      {"empty", Bytes(""), 100, kStop100},
      {"1 byte", Bytes(std::string(1, '\0')), 100, kStop100},
      {"940 bytes", Bytes(Record(0, 1).substr(0, 940)), 100, kStop100},
      {"941 bytes", Bytes(Record(3, 1)), 0, ""},
      {"942 bytes", Bytes(Record(0, 1) + "x"), 100, kStop100},
      {"1000 bytes", Bytes(Record(0, 1) + std::string(59, 'x')), 100, kStop100},
      {"1882 bytes, both names empty", Bytes(Record(0, 1) + Record(0, 2)), 0, ""},
      {"1882 bytes, no name empty", Bytes(Record(1, 1) + Record(2, 2)), 1, kNoSprite},
      {"length byte 255, one record", Bytes(Record(255, 7)), 0, ""},
      {"length byte 255, two records", Bytes(Record(255, 7) + Record(255, 0)), 1, kNoSprite},
      {"every byte 0xFF, one record", Bytes(std::string(kRecord, '\xFF')), 0, ""},
      {"every byte 0xFF, two records", Bytes(std::string(2 * kRecord, '\xFF')), 1, kNoSprite},
      {"every byte 0xFF, 1000 bytes", Bytes(std::string(1000, '\xFF')), 100, kStop100},
      {"every byte 0x80, one record", Bytes(std::string(kRecord, '\x80')), 0, ""},
      {"every byte 0x80, two records", Bytes(std::string(2 * kRecord, '\x80')), 1, kNoSprite},
      {"300 records, no name empty", Records(NamedRecords(300, false)), 1, kNoSprite},
      {"20,000 records, the empty name last", Records(NamedRecords(20000, true)), 0, ""},
      // Records are read ahead 64 KiB at a time: 69 records fit in the first
      // block, the 70th starts in it and ends in the next.
      {"69 records, the empty name last", EmptyNameAt(69, 68), 0, ""},
      {"70 records, the empty name last, across a block edge", EmptyNameAt(70, 69), 0, ""},
      {"71 records, the empty name last", EmptyNameAt(71, 70), 0, ""},
      {"140 records, the empty name before a block edge", EmptyNameAt(140, 68), 0, ""},
      {"140 records, the empty name across a block edge", EmptyNameAt(140, 69), 0, ""},
      {"140 records, the empty name after a block edge", EmptyNameAt(140, 70), 0, ""},
      {"69 records and 607 bytes, ending at a block edge", EmptyNameAt(69, 3, 607), 100, kStop100},
      {"70 records less a byte", EmptyNameAt(70, 3, -1), 100, kStop100},
      {"a directory", MakeFolder, 1, kNoFile},
      {"a FIFO", MakeFifo, 1, kNoFile},
      {"a symbolic link to a missing file",
       [](const std::string& path) { ASSERT_EQ(symlink("missing.SCF", path.c_str()), 0); }, 1,
       kNoFile},
      {"a symbolic link to a directory",
       [](const std::string& path) { ASSERT_EQ(symlink("/", path.c_str()), 0); }, 1, kNoFile},
      {"a read-only file", WithMode(Record(0, 5), 0444), 0, ""},
      // Found as DOS finds it, case not counting: the exact name, else the
      // first in byte order of those the same but for case.
      {"upper case", Bytes(Record(0, 1)), 0, "", "TEST.SCF"},
      {"lower case", Records(NamedRecords(70, true)), 0, "", "test.scf"},
      {"mixed case", Bytes(Record(0, 4)), 0, "", "Test.Scf"},
      {"upper case, before test.scf and Test.Scf in byte order",
       Beside(Bytes(Record(0, 1)), {{"test.scf", ""}, {"Test.Scf", Record(1, 2) + Record(2, 3)}}),
       0, "", "TEST.SCF"},
      {"the exact name, beside TEST.SCF", Beside(Bytes(""), {{"TEST.SCF", Record(0, 1)}}), 100,
       kStop100},
      {"a folder named TEST.SCF", MakeFolder, 1, kNoFile, "TEST.SCF"},
      {"a folder named TEST.SCF, before test.scf in byte order",
       Beside(MakeFolder, {{"test.scf", Record(0, 1)}}), 1, kNoFile, "TEST.SCF"},
      {"a FIFO named TEST.SCF", MakeFifo, 1, kNoFile, "TEST.SCF"},
      {"a symbolic link named Test.Scf",
       Beside([](const std::string& path) { ASSERT_EQ(symlink("sprite.bin", path.c_str()), 0); },
              {{"sprite.bin", Record(0, 6)}}),
       0, "", "Test.Scf"},
      // Only ASCII letters fold: a long s is "s" in Unicode's folding.
      {"named te\u017Ft.SCF", Bytes(Record(0, 1)), 1, kNoFile, "te\xC5\xBFt.SCF"},
      // A file the system calls empty is empty, whatever reads would give.
      {"a link to a zero-length file with content",
       [](const std::string& path) { ASSERT_EQ(symlink("/proc/self/environ", path.c_str()), 0); },
       100, kStop100},
  };
  RunMatrix(inputs, {SCFVIEW_BINARY});
}

// Only a user without the power to override file permissions sees these as
// users do; as root the test runs scfview as "nobody".
TEST(BadInput, FilesClosedToTheUserAndReadOnlyFiles) {
  std::vector<std::string> command = {SCFVIEW_BINARY};
  TempDir programFolder;
  if (geteuid() == 0) {
    std::string reason;
    command = AsNobody(programFolder, reason);
    if (command.empty()) GTEST_SKIP() << "cannot drop root privileges: " << reason;
  }
  std::vector<BadInput> inputs = {
      {"no read permission", WithMode(Record(0, 5), 0200), 1, kNoFile},
      {"no permissions at all", WithMode(Record(0, 5), 0000), 1, kNoFile},
      {"read-only, one record", WithMode(Record(4, 5), 0444), 0, ""},
      {"read-only, the empty name last", WithMode(Record(1, 5) + Record(0, 6), 0444), 0, ""},
  };
  RunMatrix(inputs, command);
}

// A bad setting or key-script word ends the run before anything is shown or
// read: exit code 2, one line on standard error, no snapshot folder.
TEST(BadInput, BadSettingsAndKeyWordsEndWithCode2AndNoScreen) {
  const std::pair<const char*, const char*> settings[] = {
      {"SCFVIEW_KEYS", "jump"},
      {"SCFVIEW_KEYS", "RIGHT"},
      {"SCFVIEW_KEYS", "Esc"},
      {"SCFVIEW_KEYS", "f0"},
      {"SCFVIEW_KEYS", "f11"},
      {"SCFVIEW_KEYS", "f01"},
      {"SCFVIEW_KEYS", "#256"},
      {"SCFVIEW_KEYS", "#-1"},
      {"SCFVIEW_KEYS", "##"},
      {"SCFVIEW_KEYS", "#0x41"},
      {"SCFVIEW_KEYS", "right \x01"},
      {"SCFVIEW_KEYS", "\xC3\xA9"},
      {"SCFVIEW_KEYS", "esc,esc"},
      {"SCFVIEW_HEAP", ""},
      {"SCFVIEW_HEAP", "-1"},
      {"SCFVIEW_HEAP", "12k"},
      {"SCFVIEW_HEAP", "1234567890123456789"},
      {"SCFVIEW_ADAPTER", "VGA"},
      {"SCFVIEW_DISPLAY", ""},
  };
  for (auto [name, value] : settings) {
    TempDir dir;
    std::string path = dir / "test.SCF";
    WriteBytes(path, Record(0, 5));
    Entry before = Look(path);
    std::map<std::string, std::string> env = {{"SCFVIEW_DISPLAY", "headless"},
                                              {"SCFVIEW_SNAPSHOT", dir / "snap"}};
    env[name] = value;
    RunResult r = RunProgram({SCFVIEW_BINARY}, dir.path(), env);
    std::string what = std::string(name) + "=" + value;
    EXPECT_EQ(r.exitCode, 2) << what;
    EXPECT_EQ(r.out, "") << what;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << what << ": " << r.err;
    EXPECT_NE(r.err.find(name), std::string::npos) << what << ": " << r.err;
    struct stat info {};
    EXPECT_NE(stat((dir / "snap").c_str(), &info), 0) << what << ": a snapshot folder was made";
    ExpectUnchanged(before, Look(path), what.c_str());
  }
}
