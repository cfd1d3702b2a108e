// SCFVIEW.COM in DOSBox against the host build: the same screens pixel for
// pixel, the same exit codes, on a VGA and on the adapters it refuses.
#include <gtest/gtest.h>

#include <filesystem>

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

std::string SampleFile() { return ReadBytes(SCFVIEW_SOURCE_DIR "/examples/test.SCF"); }

class DosBoxScreens : public ::testing::TestWithParam<ScreenCase> {};

}  // namespace

TEST_P(DosBoxScreens, EqualTheHostBuildsFrameByFrameThenEscapeGivesZero) {
  SKIP_WITHOUT_DOSBOX();
  std::string sprite = GetParam().sprite();
  DosBoxRun run;
  WriteBytes(run.Drive() + "/TEST.SCF", sprite);
  run.AddRun();
  std::string error;
  ASSERT_TRUE(run.Start(true, error)) << error;

  // Frame 1; three forward, to 4; five back, round past 1 to 15; the arrows
  // and their letters step alike.
  struct Step {
    std::vector<std::string> typed;
    std::string hostKeys;
  } steps[] = {
      {{}, ""},
      {{"Right", "Right", "M"}, "right right M"},
      {{"Left", "Left", "K", "Left", "Left"}, "right right M left left K left left"},
  };
  for (const Step& step : steps) {
    ASSERT_TRUE(run.Type(step.typed, error)) << error;
    host::IndexedImage want = HostScreen(sprite, step.hostKeys);
    host::IndexedImage got;
    EXPECT_TRUE(run.CaptureUntil(want, got, kScreenLimit, error))
        << error << " after \"" << step.hostKeys << "\"";
    ASSERT_EQ(got.width, 640);
    ASSERT_EQ(got.height, 350);
  }
  ASSERT_TRUE(run.Type({"Escape"}, error)) << error;
  ASSERT_TRUE(run.WaitForEnd(kEndLimit));
  EXPECT_EQ(run.ExitCode(0), 0);
}

INSTANTIATE_TEST_SUITE_P(Sprites, DosBoxScreens,
                         ::testing::Values(ScreenCase{"Sample", SampleFile},
                                           ScreenCase{"PatternedSecondRecord", PatternedFile}),
                         [](const auto& info) { return std::string(info.param.name); });

class DosBoxBreak : public ::testing::TestWithParam<const char*> {};

TEST_P(DosBoxBreak, WhileWaitingEndsWith255) {
  SKIP_WITHOUT_DOSBOX();
  std::string sprite = SampleFile();
  DosBoxRun run;
  WriteBytes(run.Drive() + "/TEST.SCF", sprite);
  // DOSBox's BIOS has no Ctrl-Break of its own; the helper gives it a real
  // BIOS's on Ctrl+Scroll Lock.
  run.RunFirst("C:\\BREAKKEY.COM");
  run.AddRun();
  std::string error;
  ASSERT_TRUE(run.Start(true, error)) << error;
  host::IndexedImage got;
  ASSERT_TRUE(run.CaptureUntil(HostScreen(sprite, ""), got, kScreenLimit, error)) << error;
  ASSERT_TRUE(run.Type({"Right", GetParam()}, error)) << error;
  ASSERT_TRUE(run.WaitForEnd(kEndLimit));
  EXPECT_EQ(run.ExitCode(0), 255);
}

INSTANTIATE_TEST_SUITE_P(Keys, DosBoxBreak, ::testing::Values("ctrl+Scroll_Lock", "ctrl+c"),
                         [](const auto& info) {
                           return std::string(info.index == 0 ? "CtrlBreak" : "CtrlC");
                         });

TEST(DosBox, FileFailuresEndWithTheirCodes) {
  SKIP_WITHOUT_DOSBOX();
  DosBoxRun run("svga_s3");
  struct Case {
    const char* folder;
    std::string content;  // empty with isFolder: TEST.SCF is a folder
    bool isFolder;
    int exitCode;
    const char* output;
  } cases[] = {
      {"MISSING", "", false, 1, ""},
      {"ISDIR", "", true, 1, ""},
      {"EMPTY", "", false, 100, "Runtime error 100 at 0000:0000.\r\n"},
      {"PART", RecordBytes(BlankSprite()) + std::string(100, '\1'), false, 100,
       "Runtime error 100 at 0000:0000.\r\n"},
      {"NONAME", RecordBytes(BlankSprite("a")) + RecordBytes(BlankSprite("b")), false, 1, ""},
  };
  for (const Case& c : cases) {
    std::string folder = run.Drive() + "/" + c.folder;
    std::filesystem::create_directories(folder);
    if (c.isFolder) {
      std::filesystem::create_directories(folder + "/TEST.SCF");
    } else if (c.exitCode != 1 || !c.content.empty()) {
      WriteBytes(folder + "/TEST.SCF", c.content);
    }
    run.AddRun(c.folder, true);
  }
  std::string error;
  ASSERT_TRUE(run.Start(false, error)) << error;
  ASSERT_TRUE(run.WaitForEnd(kEndLimit));
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(run.ExitCode(i), cases[i].exitCode) << cases[i].folder;
    EXPECT_EQ(run.Output(i), cases[i].output) << cases[i].folder;
  }
}

class DosBoxAdapters : public ::testing::TestWithParam<const char*> {};

TEST_P(DosBoxAdapters, AreRefusedWithExitCodeOne) {
  SKIP_WITHOUT_DOSBOX();
  DosBoxRun run(GetParam());
  WriteBytes(run.Drive() + "/TEST.SCF", SampleFile());
  run.AddRun("", true);
  std::string error;
  ASSERT_TRUE(run.Start(false, error)) << error;
  ASSERT_TRUE(run.WaitForEnd(kEndLimit));
  EXPECT_EQ(run.ExitCode(0), 1);
  EXPECT_EQ(run.Output(0), "");  // the report is on the screen, not the output
}

INSTANTIATE_TEST_SUITE_P(Machines, DosBoxAdapters, ::testing::Values("ega", "cga", "hercules"),
                         [](const auto& info) { return std::string(info.param); });
