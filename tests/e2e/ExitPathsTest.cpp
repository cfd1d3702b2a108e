// Every way the program ends: exit code, standard output, the final screen.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "support/TestSupport.h"

using namespace testing_support;

namespace {

// Runs the viewer with scripted keys in a fresh folder and checks how it ended: the exit code, the
// two output streams and the snapshot left behind. A run that ends in text mode leaves
// snap/text.txt, while one that stops in graphics leaves snap/final.png, so many tests check that
// one exists and the other does not. TextScreen builds the expected text file: the given lines,
// padded with empty ones to 25 rows. Faults in the settings or arguments must show before anything
// is drawn, so those tests look at standard error and at the absence of snapshots.
std::string TextScreen(std::initializer_list<std::string> lines) {
  std::string s;
  size_t n = 0;
  for (const std::string& line : lines) s += line + "\n", ++n;
  for (; n < 25; ++n) s += "\n";
  return s;
}

// A bar of 20 cells, a = 5 to 24 at b = 10, in colour 9: enough for the frames to have something
// to show.
SpriteRecord SomeSprite() {
  SpriteRecord s = BlankSprite();
  for (int a = 5; a < 25; ++a) SetCell(s, a, 10, 9);
  return s;
}

}  // namespace

TEST(ExitPaths, EscapeEndsInTextModeWithNothingPrinted) {
  TempDir dir;
  WriteSpriteFile(dir / "test.SCF", {SomeSprite()});
  RunResult r = RunScfview(dir.path(), "right right esc");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
  // No lines given means 25 bare newlines: the text screen must be empty after the return from
  // graphics.
  EXPECT_EQ(ReadBytes(dir / "snap/text.txt"), TextScreen({}));
  EXPECT_FALSE(Exists(dir / "snap/final.png"));
}

TEST(ExitPaths, BreakAndRunningOutOfKeysEndWith255InGraphics) {
  // The first script breaks before its last key, the second simply has no key left to give. Both
  // must end alike, so a script without esc cannot hang a run.
  for (const char* keys : {"right break right", "right"}) {
    TempDir dir;
    WriteSpriteFile(dir / "test.SCF", {SomeSprite()});
    RunResult r = RunScfview(dir.path(), keys);
    EXPECT_EQ(r.exitCode, 255) << keys;
    EXPECT_EQ(r.out, "^C\n");
    EXPECT_TRUE(Exists(dir / "snap/final.png"));
    EXPECT_FALSE(Exists(dir / "snap/text.txt"));
  }
}

TEST(ExitPaths, SpriteFileAndSpriteReportsStandAloneOnTheFirstLine) {
  {
    TempDir dir;
    RunResult r = RunScfview(dir.path(), "esc");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "Sprite file not found - TEST.SCF\n");
    EXPECT_EQ(ReadBytes(dir / "snap/text.txt"), TextScreen({"Sprite file not found - TEST.SCF"}));
    // No first screen may exist: the file is looked for before any frame is shown.
    EXPECT_FALSE(Exists(dir / "snap/screen-0001.png"));
  }
  {
    TempDir dir;
    // With two records, neither of them with an empty name, there is no sprite to pick. The name
    // printed after the bar is therefore empty.
    WriteSpriteFile(dir / "test.SCF", {BlankSprite("X"), BlankSprite("Y")});
    RunResult r = RunScfview(dir.path(), "esc");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "Sprite not found - TEST.SCF | \n");
    // Standard output keeps the space after the bar, but the text snapshot has none at the end of
    // a row, so the two expected strings differ.
    EXPECT_EQ(ReadBytes(dir / "snap/text.txt"), TextScreen({"Sprite not found - TEST.SCF |"}));
  }
  {
    // Not a file of records: reported, never waited on.
    TempDir dir;
    // Nothing opens this FIFO for writing, so an ordinary blocking open for reading would never
    // return.
    ASSERT_EQ(mkfifo((dir / "test.SCF").c_str(), 0666), 0);
    RunResult r = RunScfview(dir.path(), "esc");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "Sprite file not found - TEST.SCF\n");
  }
}

TEST(ExitPaths, EmptyAndPartialFilesStopWithCode100InGraphics) {
  // One file has no bytes at all; the other has a whole record of 941 bytes and 59 more, 1000 in
  // all. The good first record does not save the run, because the short second one still fails.
  for (const std::string& bytes :
       {std::string(), RecordBytes(SomeSprite()) + std::string(59, 'x')}) {
    TempDir dir;
    WriteBytes(dir / "test.SCF", bytes);
    RunResult r = RunScfview(dir.path(), "esc");
    EXPECT_EQ(r.exitCode, 100) << bytes.size();
    EXPECT_EQ(r.out, "Runtime error 100 at 0000:0000.\n");
    ASSERT_TRUE(Exists(dir / "snap/final.png"));
    // The outline is up, nothing else has been drawn.
    host::IndexedImage final = ReadSnapshot(dir / "snap/final.png");
    EXPECT_EQ(PixelAt(final, 94, 94), 15);
    EXPECT_EQ(PixelAt(final, 136, 126), 15);
    // The outline runs from (94, 94) to (136, 126), which is 43 by 33 pixels. Its edge is 2 * 43 +
    // 2 * 31 = 148, so one more white pixel anywhere on the screen would fail this.
    EXPECT_EQ(std::count(final.pixels.begin(), final.pixels.end(), 15), 148);
  }
}

TEST(ExitPaths, HeapExhaustedAtAFrameStopsWith203AndLeavesThatFrameDrawn) {
  TempDir whole;
  WriteSpriteFile(whole / "test.SCF", {SomeSprite()});
  // Each key read gives one snapshot of the frame shown before it, so three steps and esc give
  // four, and screen-0004 holds frame 4.
  ASSERT_EQ(RunScfview(whole.path(), "M M M esc").exitCode, 0);
  host::IndexedImage frame4 = ReadSnapshot(whole / "snap/screen-0004.png");

  TempDir dir;
  WriteSpriteFile(dir / "test.SCF", {SomeSprite()});
  // 3 * 750 + 749 = 2999 is one byte short of four times 750. The run therefore gets through three
  // frames and stops at the fourth, which is already drawn by then.
  RunResult r = RunScfview(dir.path(), "esc", {{"SCFVIEW_HEAP", std::to_string(3 * 750 + 749)}});
  EXPECT_EQ(r.exitCode, 203);
  EXPECT_EQ(r.out, "Runtime error 203 at 0000:0000.\n");
  host::IndexedImage final = ReadSnapshot(dir / "snap/final.png");
  for (int y = 95; y <= 125; ++y) {
    for (int x = 95; x <= 135; ++x) ASSERT_EQ(PixelAt(final, x, y), PixelAt(frame4, x, y));
  }
  // 12000 is 16 * 750, just enough for all sixteen frames, so this is the other side of the limit.
  EXPECT_EQ(RunScfview(dir.path(), "esc", {{"SCFVIEW_HEAP", "12000"}}).exitCode, 0);
}

TEST(ExitPaths, OtherAdaptersAreRefusedBeforeAnyGraphics) {
  for (const char* adapter : {"ega", "cga", "hercules", "none"}) {
    TempDir dir;
    WriteSpriteFile(dir / "test.SCF", {SomeSprite()});
    RunResult r = RunScfview(dir.path(), "esc", {{"SCFVIEW_ADAPTER", adapter}});
    EXPECT_EQ(r.exitCode, 1) << adapter;
    EXPECT_EQ(r.out, "\nVGA required\n\n");
    // The message is printed with an empty line on each side, so it lands on the second row of the
    // screen.
    EXPECT_EQ(ReadBytes(dir / "snap/text.txt"), TextScreen({"", "VGA required", ""}));
    EXPECT_FALSE(Exists(dir / "snap/screen-0001.png"));
  }
}

TEST(ExitPaths, BadSettingsEndWithCode2BeforeAnythingHappens) {
  const std::pair<const char*, const char*> cases[] = {
      {"SCFVIEW_DISPLAY", "hologram"}, {"SCFVIEW_KEYS", "right jump"},
      {"SCFVIEW_ADAPTER", "mda"},      {"SCFVIEW_HEAP", "lots"},
      {"SCFVIEW_SCALE", "9"},          {"SCFVIEW_TERMINAL", "ascii"},
      {"SCFVIEW_TERMINAL", "Sixel"},   {"SCFVIEW_ASPECT", "16:9"},
  };
  for (auto [name, value] : cases) {
    TempDir dir;
    RunResult r = RunProgram(
        {SCFVIEW_BINARY}, dir.path(),
        {{name, value}, {"SCFVIEW_SNAPSHOT", dir / "snap"}, {"SCFVIEW_DISPLAY", "headless"}});
    // The run above lists SCFVIEW_DISPLAY twice for this case, once bad and once as headless. It
    // is run again with the bad value alone, so the result does not depend on which entry wins.
    if (std::string(name) == "SCFVIEW_DISPLAY") {
      r = RunProgram({SCFVIEW_BINARY}, dir.path(),
                     {{name, value}, {"SCFVIEW_SNAPSHOT", dir / "snap"}});
    }
    EXPECT_EQ(r.exitCode, 2) << name;
    EXPECT_EQ(r.out, "");
    // The message must quote the setting as given, such as SCFVIEW_SCALE=9, and the count below
    // holds it to a single line.
    EXPECT_NE(r.err.find(std::string(name) + "=" + value), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    // Not even the snapshot folder may be made, so the settings are checked before it is set up.
    EXPECT_FALSE(Exists(dir / "snap"));
  }
}

TEST(ExitPaths, HelpVersionAndStrayArguments) {
  TempDir dir;
  RunResult help = RunProgram({SCFVIEW_BINARY, "--help"}, dir.path());
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("SCFVIEW_KEYS"), std::string::npos);
  RunResult version = RunProgram({SCFVIEW_BINARY, "--version"}, dir.path());
  EXPECT_EQ(version.exitCode, 0);
  // rfind with position 0 can match only at the very start, so this is a prefix test.
  EXPECT_EQ(version.out.rfind("scfview ", 0), 0u);
  // An argument is a sprite file to serve: one that is not there is named.
  WriteSpriteFile(dir / "test.SCF", {SomeSprite()});
  // A good test.SCF lies in the folder, and the run must still fail: a missing argument does not
  // fall back to it.
  RunResult stray = RunProgram({SCFVIEW_BINARY, "extra"}, dir.path(),
                               {{"SCFVIEW_DISPLAY", "headless"}, {"SCFVIEW_KEYS", "esc"}});
  EXPECT_EQ(stray.exitCode, 2);
  EXPECT_EQ(stray.err, "scfview: extra: no such file\n");
}

// A shared snapshot folder cannot turn the snapshots against their user: a
// link planted at any name a run could use for its temporary files, or at a
// snapshot's own name, is not written through.
TEST(ExitPaths, SnapshotsAreNotWrittenThroughLinksInTheirFolder) {
  TempDir dir;
  WriteSpriteFile(dir / "test.SCF", {SomeSprite()});
  WriteBytes(dir / "victim", "precious");
  // The folder is made before the run so that the links can be in place when the program starts.
  ASSERT_EQ(mkdir((dir / "snap").c_str(), 0755), 0);
  // A link's target is resolved from the folder that holds it, so ../victim is the file beside
  // snap.
  ASSERT_EQ(symlink("../victim", (dir / "snap/text.txt").c_str()), 0);
  // After exec the shell's process number is the program's.
  std::string plant =
      "for name in screen-0001.png screen-0002.png screen-0003.png text.txt; do "
      "ln -s ../victim snap/.$name.$$.tmp; done; exec '" SCFVIEW_BINARY "'";
  RunResult r = RunProgram({"/bin/sh", "-c", plant}, dir.path(),
                           {{"SCFVIEW_DISPLAY", "headless"},
                            {"SCFVIEW_SNAPSHOT", dir / "snap"},
                            {"SCFVIEW_KEYS", "right esc"}});
  // Refusing to write text.txt is reported on standard error but does not change the exit code.
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(ReadBytes(dir / "victim"), "precious");
  ReadSnapshot(dir / "snap/screen-0001.png");
  EXPECT_NE(r.err.find("\"" + dir / "snap/text.txt\" is a symbolic link"), std::string::npos)
      << r.err;
  struct stat info {};
  // lstat looks at the link itself where stat would follow it to the victim. This shows that the
  // link was left in place and not replaced by a regular file.
  ASSERT_EQ(lstat((dir / "snap/text.txt").c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
}
