// SCFVIEW.COM in DOSBox against the host build: the same screens pixel for
// pixel, the same exit codes, on a VGA and on the adapters it refuses.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <ostream>

#include "dos/DosBox.h"

using namespace std::chrono_literals;
using namespace testing_support;
using dosbox_support::DosBoxRun;

namespace {

// Timeouts are generous: a loaded CI machine runs DOSBox slowly, and every
// wait polls, so a fast machine does not wait for them.
constexpr auto kScreenLimit = 60s;
constexpr auto kEndLimit = 60s;

#define SKIP_WITHOUT_DOSBOX()                                                   \
  do {                                                                          \
    std::string missing;                                                        \
    if (!dosbox_support::ToolsPresent(missing)) {                               \
      GTEST_SKIP() << "not installed: " << missing << " (scripts/packages.sh)"; \
    }                                                                           \
  } while (0)

// The host build's screen after the keys: its snapshot once the key script
// is used up.
host::IndexedImage HostScreen(const std::string& sprite, const std::string& keys) {
  TempDir dir;
  WriteBytes(dir / "test.SCF", sprite);
  RunResult r = RunScfview(dir.path(), keys);
  EXPECT_EQ(r.exitCode, 255) << r.err;
  return ReadSnapshot(dir / "snap/final.png");
}

// Every colour number, "no pixel" both ways (0 and -1), and no symmetry, so
// that a mirrored or misplaced frame shows; stored as the second record of
// two, the one with the empty name.
std::string PatternedFile() {
  SpriteRecord other = BlankSprite("other");
  SpriteRecord sprite = BlankSprite();
  for (int a = 0; a < SpriteSide; ++a) {
    for (int b = 0; b < SpriteSide; ++b) {
      if ((a + 2 * b) % 5 == 0 || a < b / 3) continue;
      SetCell(sprite, a, b, static_cast<int8_t>((a * 7 + b * 3) % 18 - 1));
    }
  }
  SetCell(sprite, 3, 3, -2);  // colour 14 through the low four bits
  return RecordBytes(other) + RecordBytes(sprite);
}

struct ScreenCase {
  const char* name;
  std::string (*sprite)();
};

void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }

std::string SampleFile() { return ReadBytes(SCFVIEW_SOURCE_DIR "/examples/test.SCF"); }

class DosBoxScreens : public ::testing::TestWithParam<ScreenCase> {};

}  // namespace

TEST_P(DosBoxScreens, EqualTheHostBuildsFrameByFrameThenEscapeGivesZero) {
  SKIP_WITHOUT_DOSBOX();
  std::string sprite = GetParam().sprite();
  // All sixteen frames forward, round past 16 to 1, then back round past 1,
  // with the arrows and the letters that step alike.
  std::vector<std::string> walk;
  for (int i = 0; i < 16; ++i) walk.push_back(i % 4 == 3 ? "M" : "Right");
  for (const char* key : {"Left", "K", "Left"}) walk.push_back(key);

  // The host build's screens for the same keys: snapshot n is taken at the
  // n-th wait for a key, and an arrow is two characters.
  std::string hostKeys;
  std::vector<int> snapshotAfter = {1};
  for (const std::string& key : walk) {
    bool arrow = key == "Right" || key == "Left";
    hostKeys += (hostKeys.empty() ? "" : " ") + (arrow ? (key == "Right" ? "right" : "left") : key);
    snapshotAfter.push_back(snapshotAfter.back() + (arrow ? 2 : 1));
  }
  TempDir host;
  WriteBytes(host / "test.SCF", sprite);
  RunResult r = RunScfview(host.path(), hostKeys);
  ASSERT_EQ(r.exitCode, 255) << r.err;

  DosBoxRun run;
  WriteBytes(run.Drive() + "/TEST.SCF", sprite);
  run.AddRun("", {.dumpScreen = true});
  std::string error;
  ASSERT_TRUE(run.Start(true, error)) << error;
  for (size_t step = 0; step <= walk.size(); ++step) {
    if (step > 0) {
      ASSERT_TRUE(run.Type({walk[step - 1]}, error)) << error;
    }
    char name[32];
    std::snprintf(name, sizeof name, "snap/screen-%04d.png", snapshotAfter[step]);
    host::IndexedImage got;
    ASSERT_TRUE(run.CaptureUntil(ReadSnapshot(host / name), got, kScreenLimit, error))
        << error << " after " << step << " keys";
  }
  ASSERT_TRUE(run.Type({"Escape"}, error)) << error;
  ASSERT_TRUE(run.WaitForEnd(kEndLimit));
  EXPECT_EQ(run.ExitCode(0), 0);
  TempDir escaped;
  WriteBytes(escaped / "test.SCF", sprite);
  ASSERT_EQ(RunScfview(escaped.path(), hostKeys + " esc").exitCode, 0);
  EXPECT_EQ(run.Screen(0), ReadBytes(escaped / "snap/text.txt"));
}

INSTANTIATE_TEST_SUITE_P(Sprites, DosBoxScreens,
                         ::testing::Values(ScreenCase{"Sample", SampleFile},
                                           ScreenCase{"PatternedSecondRecord", PatternedFile}),
                         [](const auto& info) { return std::string(info.param.name); });

class DosBoxBreak : public ::testing::TestWithParam<const char*> {};

TEST_P(DosBoxBreak, WhileWaitingEndsWith255AndLeavesTheScreen) {
  SKIP_WITHOUT_DOSBOX();
  std::string sprite = SampleFile();
  DosBoxRun run;
  WriteBytes(run.Drive() + "/TEST.SCF", sprite);
  // DOSBox's BIOS has no Ctrl-Break of its own; the helper gives it a real
  // BIOS's on Ctrl+Scroll Lock.
  run.RunFirst("C:\\BREAKKEY.COM");
  run.AddRun("", {.waitForKey = true});
  std::string error;
  ASSERT_TRUE(run.Start(true, error)) << error;
  host::IndexedImage got;
  ASSERT_TRUE(run.CaptureUntil(HostScreen(sprite, ""), got, kScreenLimit, error)) << error;
  ASSERT_TRUE(run.Type({"Right", GetParam()}, error)) << error;
  // Graphics stay up with frame 2, and the caret and C are not drawn on it.
  ASSERT_TRUE(run.CaptureUntil(HostScreen(sprite, "right"), got, kScreenLimit, error)) << error;
  ASSERT_TRUE(run.Type({"space"}, error)) << error;
  ASSERT_TRUE(run.WaitForEnd(kEndLimit));
  EXPECT_EQ(run.ExitCode(0), 255);
}

INSTANTIATE_TEST_SUITE_P(Keys, DosBoxBreak, ::testing::Values("ctrl+Scroll_Lock", "ctrl+c"),
                         [](const auto& info) {
                           return std::string(info.index == 0 ? "CtrlBreak" : "CtrlC");
                         });

TEST(DosBox, FileFailuresEndWithTheirCodesAndReports) {
  SKIP_WITHOUT_DOSBOX();
  enum class Sprite { None, File, Folder };
  struct Case {
    const char* folder;
    Sprite kind;
    std::string content;
    int exitCode;
    const char* output;
    const char* name = "test.SCF";  // the sprite file's name, on both machines
  } cases[] = {
      {"MISSING", Sprite::None, "", 1, ""},
      {"ISDIR", Sprite::Folder, "", 1, ""},
      {"NONAME", Sprite::File, RecordBytes(BlankSprite("a")) + RecordBytes(BlankSprite("b")), 1,
       ""},
      // Found whatever its case: the report is about its records.
      {"UPPER", Sprite::File, RecordBytes(BlankSprite("a")) + RecordBytes(BlankSprite("b")), 1, "",
       "TEST.SCF"},
      {"EMPTY", Sprite::File, "", 100, "Runtime error 100 at 0000:0000.\r\n"},
      {"PART", Sprite::File, RecordBytes(BlankSprite()) + std::string(100, '\1'), 100,
       "Runtime error 100 at 0000:0000.\r\n"},
  };
  DosBoxRun run;
  TempDir host;
  for (const Case& c : cases) {
    for (const std::string& folder : {run.Drive() + "/" + c.folder, host / c.folder}) {
      std::filesystem::create_directories(folder);
      std::string sprite = folder + "/" + c.name;
      if (c.kind == Sprite::Folder) std::filesystem::create_directories(sprite);
      if (c.kind == Sprite::File) WriteBytes(sprite, c.content);
    }
    // The reports are in text mode; the runtime error stop leaves graphics.
    run.AddRun(c.folder, {.redirectOutput = true, .dumpScreen = c.exitCode == 1});
  }
  std::string error;
  ASSERT_TRUE(run.Start(false, error)) << error;
  ASSERT_TRUE(run.WaitForEnd(kEndLimit));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    EXPECT_EQ(run.ExitCode(i), c.exitCode) << c.folder;
    EXPECT_EQ(run.Output(i), c.output) << c.folder;
    RunResult r = RunScfview(host / c.folder, "");
    EXPECT_EQ(r.exitCode, c.exitCode) << c.folder;
    if (c.exitCode == 1) {
      EXPECT_EQ(run.Screen(i), ReadBytes(host / c.folder + "/snap/text.txt")) << c.folder;
    }
  }
}

class DosBoxAdapters : public ::testing::TestWithParam<const char*> {};

TEST_P(DosBoxAdapters, AreRefusedWithExitCodeOneAsOnTheHost) {
  SKIP_WITHOUT_DOSBOX();
  DosBoxRun run(GetParam());
  WriteBytes(run.Drive() + "/TEST.SCF", SampleFile());
  run.AddRun("", {.redirectOutput = true, .dumpScreen = true});
  std::string error;
  ASSERT_TRUE(run.Start(false, error)) << error;
  ASSERT_TRUE(run.WaitForEnd(kEndLimit));
  EXPECT_EQ(run.ExitCode(0), 1);
  EXPECT_EQ(run.Output(0), "");  // the report is on the screen, not the output

  TempDir host;
  WriteBytes(host / "test.SCF", SampleFile());
  RunResult r = RunScfview(host.path(), "", {{"SCFVIEW_ADAPTER", GetParam()}});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(run.Screen(0), ReadBytes(host / "snap/text.txt"));
}

INSTANTIATE_TEST_SUITE_P(Machines, DosBoxAdapters, ::testing::Values("ega", "cga", "hercules"),
                         [](const auto& info) { return std::string(info.param); });
