// The terminal display end to end: scfview in a tmux pane, the pane read
// back as pixels and compared with the snapshots of the same moments.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "CellGrid.h"
#include "TmuxSession.h"
#include "platform/host/png/Png.h"
#include "support/TestSupport.h"

using namespace testing_support;
using terminal_testing::CellGrid;
using terminal_testing::TmuxSession;
using terminal_testing::WaitUntil;

namespace {

std::string Trim(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  return s;
}

std::string SnapshotName(int n) {
  char name[32];
  std::snprintf(name, sizeof name, "screen-%04d.png", n);
  return name;
}

std::string SampleSprite() {
  return ReadBytes(std::string(SCFVIEW_SOURCE_DIR) + "/examples/test.SCF");
}

// The screen cell at the top left of the view (pixel column, pixel row / 2).
struct ViewOrigin {
  int column, row;
};

// Where a terminal of columns x rows cells that does not hold the whole
// screen puts its view at start: the capture box (95, 95)-(135, 125), drawn
// last, in view with its outline and a cell beyond (columns 93 to 137, rows
// 46 to 64), or as much of those as fits.
ViewOrigin BoxInView(int columns, int rows) {
  struct Span {
    int first, last;
  };
  auto along = [](int length, std::initializer_list<Span> widest) {
    for (Span s : widest) {
      if (s.last - s.first + 1 <= length) return s.last >= length ? s.last - length + 1 : 0;
    }
    return widest.end()[-1].first;
  };
  return {along(columns, {{93, 137}, {94, 136}, {95, 135}}),
          along(rows, {{46, 64}, {47, 63}, {47, 62}})};
}

// scfview started in a tmux pane by a shell that notes the terminal's modes
// before and after, its process id and its exit code.
class ViewerInTmux {
 public:
  // environment: assignments for env(1), e.g. "SCFVIEW_DISPLAY=terminal".
  // sprite: the bytes of test.SCF, or nullopt for none.
  // shellSetup: shell commands run first, e.g. "set -m;" for job control;
  // afterwards: commands run once the shell has noted the terminal.
  ViewerInTmux(int columns, int rows, const std::string& environment,
               const std::optional<std::string>& sprite = SampleSprite(),
               const std::string& shellSetup = "", const std::string& afterwards = "")
      : columns_(columns), rows_(rows) {
    if (sprite) WriteBytes(dir_ / "test.SCF", *sprite);
    const std::string& d = dir_.path();
    std::string command =
        "cd " + d + " || exit 1; ulimit -c 0; " + shellSetup + " stty -a > stty-before; " +
        "echo scfview-test-start; env " + environment + " SCFVIEW_SNAPSHOT=" + d +
        "/snap sh -c 'echo $$ > pid; exec " + SCFVIEW_BINARY +
        "'; echo $? > exit-code; stty -a > stty-after; : > done; " + afterwards + " sleep 600";
    tmux_ = std::make_unique<TmuxSession>(d, columns, rows, command);
  }

  TmuxSession& tmux() { return *tmux_; }
  TempDir& dir() { return dir_; }
  void Resized(int columns, int rows) {
    tmux_->Resize(columns, rows);
    columns_ = columns;
    rows_ = rows;
  }

  bool HasSnapshot(int n) { return Exists(dir_ / ("snap/" + SnapshotName(n))); }

  // Waits for snapshot n, then for the pane to show it: the view of it from
  // the origin, by default where the view is at start.
  ::testing::AssertionResult ShowsSnapshot(int n) {
    return ShowsSnapshot(n, BoxInView(columns_, rows_));
  }
  ::testing::AssertionResult ShowsSnapshot(int n, ViewOrigin origin) {
    if (!WaitUntil([&] { return HasSnapshot(n); })) {
      return ::testing::AssertionFailure() << "no " << SnapshotName(n);
    }
    host::IndexedImage image;
    std::string error;
    if (!host::ReadPalettePng(dir_ / ("snap/" + SnapshotName(n)), image, error)) {
      return ::testing::AssertionFailure() << error;
    }
    std::string difference;
    bool same = WaitUntil([&] {
      CellGrid grid(std::min(columns_, 640), std::min(rows_, 175));
      grid.Apply(tmux_->Capture(true));
      difference = terminal_testing::CompareWithScreen(grid, [&](int x, int y) {
        return image
            .pixels[static_cast<size_t>((y + 2 * origin.row) * image.width + x + origin.column)];
      });
      return difference.empty() && grid.overflow() == 0;
    });
    if (!same) return ::testing::AssertionFailure() << SnapshotName(n) << ": " << difference;
    return ::testing::AssertionSuccess();
  }

  bool Ended() {
    return WaitUntil([&] { return Exists(dir_ / "done"); });
  }
  int ExitCode() { return std::stoi(ReadBytes(dir_ / "exit-code")); }
  pid_t Pid() {
    std::string pid;
    WaitUntil([&] {
      pid = ReadBytes(dir_ / "pid");
      return !pid.empty() && pid.back() == '\n';
    });
    return static_cast<pid_t>(std::stol(pid));
  }

  // The terminal is as the viewer found it: main screen, cursor shown, the
  // same modes, the lines from before still there.
  void ExpectTerminalGivenBack() {
    EXPECT_EQ(tmux_->Format("#{alternate_on} #{cursor_flag} #{mouse_any_flag}"), "0 1 0");
    // The first line has the size, which a resize changes.
    auto modes = [](std::string stty) { return stty.substr(stty.find('\n')); };
    EXPECT_EQ(modes(ReadBytes(dir_ / "stty-after")), modes(ReadBytes(dir_ / "stty-before")));
    std::string after = ReadBytes(dir_ / "stty-after");
    EXPECT_NE(after.find(" icanon "), std::string::npos) << after;
    EXPECT_NE(after.find(" echo "), std::string::npos) << after;
    std::string text = tmux_->Capture(false);
    EXPECT_NE(text.find("scfview-test-start\n"), std::string::npos) << text;
  }

  // The pane's text after the line the shell wrote before scfview.
  std::string TextAfterStart() {
    std::string text = tmux_->Capture(false);
    size_t start = text.find("scfview-test-start\n");
    if (start == std::string::npos) return "<no start line>";
    return Trim(text.substr(start + 19));
  }

 private:
  TempDir dir_;
  int columns_, rows_;
  std::unique_ptr<TmuxSession> tmux_;
};

#define REQUIRE_TMUX()                                                         \
  if (TmuxSession::Program().empty()) GTEST_SKIP() << "tmux is not installed"; \
  static_assert(true)

}  // namespace

TEST(TerminalDisplay, ShowsTheScreenAndStepsWithTheKeys) {
  REQUIRE_TMUX();
  ViewerInTmux viewer(180, 70, "SCFVIEW_DISPLAY=terminal");
  ASSERT_TRUE(viewer.tmux().started());
  ASSERT_TRUE(viewer.ShowsSnapshot(1));
  struct Step {
    std::vector<std::vector<std::string>> sends;
    int snapshot;  // the last one the keys lead to
  };
  const std::vector<Step> steps = {
      {{{"Right"}}, 3},
      {{{"-H", "1b", "4f", "43"}}, 5},  // SS3 Right
      {{{"-H", "1b", "5b", "44"}}, 7},  // CSI Left
      {{{"-H", "1b", "4f", "44"}}, 9},  // SS3 Left
      {{{"M"}}, 10},
      {{{"K"}}, 11},
      {{{"m"}}, 12},
      {{{"-H", "1b", "5b", "39", "39", "7e"}, {"M"}}, 13},  // an unknown sequence, then M
      {{{"F5"}}, 15},
      {{{"-H", "c3", "a9"}}, 16},  // e acute, 130
      {{{"Left"}}, 18},
  };
  for (const Step& step : steps) {
    for (const auto& keys : step.sends) viewer.tmux().SendKeys(keys);
    ASSERT_TRUE(viewer.ShowsSnapshot(step.snapshot));
  }
  viewer.tmux().SendKeys({"Escape"});
  ASSERT_TRUE(viewer.Ended());
  EXPECT_EQ(viewer.ExitCode(), 0);
  viewer.ExpectTerminalGivenBack();
  EXPECT_EQ(viewer.TextAfterStart(), "");

  // The same keys from a key script read exactly the same characters.
  TempDir headless;
  WriteBytes(headless / "test.SCF", SampleSprite());
  RunResult r = RunScfview(headless.path(), "right right left left M K m M f5 #130 left esc");
  EXPECT_EQ(r.exitCode, 0);
  for (int n = 1; n <= 19; ++n) {
    std::string name = "snap/" + SnapshotName(n);
    EXPECT_EQ(Exists(viewer.dir() / name), Exists(headless / name)) << name;
    if (n <= 18) {
      EXPECT_EQ(ReadBytes(viewer.dir() / name), ReadBytes(headless / name)) << name;
    }
  }
}

TEST(TerminalDisplay, ExactColoursWhenColortermSaysTrueColour) {
  REQUIRE_TMUX();
  ViewerInTmux viewer(150, 66, "SCFVIEW_DISPLAY=terminal COLORTERM=truecolor");
  ASSERT_TRUE(viewer.tmux().started());
  ASSERT_TRUE(viewer.ShowsSnapshot(1));
  viewer.tmux().SendKeys({"M"});
  ASSERT_TRUE(viewer.ShowsSnapshot(2));
  EXPECT_NE(viewer.tmux().Capture(true).find("38;2;"), std::string::npos);
  viewer.tmux().SendKeys({"Escape"});
  ASSERT_TRUE(viewer.Ended());
  EXPECT_EQ(viewer.ExitCode(), 0);
}

TEST(TerminalDisplay, ASmallTerminalShowsTheBoxAndFollowsAResize) {
  REQUIRE_TMUX();
  // auto picks the terminal: no graphical session, a terminal on both ends.
  ViewerInTmux viewer(60, 20, "-u DISPLAY -u WAYLAND_DISPLAY SCFVIEW_DISPLAY=auto");
  ASSERT_TRUE(viewer.tmux().started());
  ASSERT_TRUE(viewer.ShowsSnapshot(1, {78, 45}));  // no cell beyond the edge either
  viewer.Resized(150, 70);
  ASSERT_TRUE(viewer.ShowsSnapshot(1, {78, 45}));  // the box still in view: the view stays
  viewer.Resized(30, 10);
  ASSERT_TRUE(viewer.ShowsSnapshot(1, {95, 47}));  // the box's top left
  viewer.Resized(140, 64);
  ASSERT_TRUE(viewer.ShowsSnapshot(1, {93, 46}));  // room again for the outline and margin
  viewer.tmux().SendKeys({"Right"});
  ASSERT_TRUE(viewer.ShowsSnapshot(3, {93, 46}));
  viewer.tmux().SendKeys({"Escape"});
  ASSERT_TRUE(viewer.Ended());
  EXPECT_EQ(viewer.ExitCode(), 0);
  viewer.ExpectTerminalGivenBack();
}

TEST(TerminalDisplay, InASmallTerminalTheViewFollowsTheBoxAndTheMouse) {
  REQUIRE_TMUX();
  struct Size {
    int columns, rows;
  };
  for (Size size : {Size{80, 24}, Size{60, 20}}) {
    SCOPED_TRACE(std::to_string(size.columns) + "x" + std::to_string(size.rows));
    // auto inside tmux gives blocks, whatever tmux answers.
    ViewerInTmux viewer(size.columns, size.rows, "-u DISPLAY SCFVIEW_DISPLAY=terminal");
    ASSERT_TRUE(viewer.tmux().started());
    ViewOrigin box = BoxInView(size.columns, size.rows);
    ASSERT_GT(box.column, 0);
    ASSERT_TRUE(viewer.ShowsSnapshot(1, box));  // the box with frame 1
    EXPECT_EQ(viewer.tmux().Format("#{mouse_button_flag} #{mouse_sgr_flag}"), "1 1");
    viewer.tmux().SendKeys({"Right"});
    ASSERT_TRUE(viewer.ShowsSnapshot(3, box));  // frame 2, the view where it was

    // The wheel: three rows down, then six columns left (with Shift).
    viewer.tmux().SendKeys({"-H", "1b", "5b", "3c", "36", "35", "3b", "39", "3b", "39", "4d"});
    ASSERT_TRUE(viewer.ShowsSnapshot(3, {box.column, box.row + 3}));
    viewer.tmux().SendKeys({"-H", "1b", "5b", "3c", "36", "38", "3b", "39", "3b", "39", "4d"});
    ASSERT_TRUE(viewer.ShowsSnapshot(3, {box.column - 6, box.row + 3}));
    // A drag takes the screen along: pressed at (10, 10), let go at (4, 8).
    viewer.tmux().SendKeys(
        {"-H", "1b", "5b", "3c", "30", "3b", "31", "30", "3b", "31", "30", "4d"});
    viewer.tmux().SendKeys({"-H", "1b", "5b", "3c", "33", "32", "3b", "34", "3b", "38", "4d"});
    viewer.tmux().SendKeys({"-H", "1b", "5b", "3c", "30", "3b", "34", "3b", "38", "6d"});
    ViewOrigin dragged{box.column, box.row + 5};
    ASSERT_TRUE(viewer.ShowsSnapshot(3, dragged));
    // Up to the top with the wheel; the next step brings the box back.
    for (int i = 0; i < 30; ++i) {
      viewer.tmux().SendKeys({"-H", "1b", "5b", "3c", "36", "34", "3b", "39", "3b", "39", "4d"});
    }
    ASSERT_TRUE(viewer.ShowsSnapshot(3, {box.column, 0}));
    viewer.tmux().SendKeys({"Right"});
    ASSERT_TRUE(viewer.ShowsSnapshot(5, box));  // frame 3, the box just in view again
    viewer.tmux().SendKeys({"Escape"});
    ASSERT_TRUE(viewer.Ended());
    EXPECT_EQ(viewer.ExitCode(), 0);
    viewer.ExpectTerminalGivenBack();  // mouse reporting off too
  }
}

TEST(TerminalDisplay, OnTheLinuxConsoleThePictureIsClearedAway) {
  REQUIRE_TMUX();
  // The console has no alternate screen; tmux stands in for it here.
  ViewerInTmux viewer(100, 60, "SCFVIEW_DISPLAY=terminal TERM=linux");
  ASSERT_TRUE(viewer.tmux().started());
  ASSERT_TRUE(viewer.ShowsSnapshot(1));
  EXPECT_EQ(viewer.tmux().Format("#{alternate_on}"), "0");
  viewer.tmux().SendKeys({"Escape"});
  ASSERT_TRUE(viewer.Ended());
  EXPECT_EQ(viewer.ExitCode(), 0);
  EXPECT_EQ(viewer.tmux().Format("#{alternate_on} #{cursor_flag}"), "0 1");
  EXPECT_EQ(Trim(viewer.tmux().Capture(false)), "");
}

TEST(TerminalDisplay, ASuspendGivesTheTerminalBackAndGoingOnTakesItAgain) {
  REQUIRE_TMUX();
  // A shell with job control: it goes on when scfview stops, notes the
  // terminal, and on "go" brings scfview back to the foreground.
  ViewerInTmux viewer(100, 60, "SCFVIEW_DISPLAY=terminal", SampleSprite(), "set -m;",
                      "while [ ! -e go ]; do sleep 0.05; done; fg; echo $? > exit-code; "
                      "stty -a > stty-after; : > done-again;");
  ASSERT_TRUE(viewer.tmux().started());
  ASSERT_TRUE(viewer.ShowsSnapshot(1));
  ASSERT_EQ(kill(viewer.Pid(), SIGTSTP), 0);
  ASSERT_TRUE(viewer.Ended());
  EXPECT_EQ(viewer.ExitCode(), 128 + SIGTSTP);  // stopped
  viewer.ExpectTerminalGivenBack();

  WriteBytes(viewer.dir() / "go", "");
  EXPECT_TRUE(viewer.ShowsSnapshot(1));  // painted whole again
  EXPECT_EQ(viewer.tmux().Format("#{alternate_on}"), "1");
  viewer.tmux().SendKeys({"Escape"});
  ASSERT_TRUE(WaitUntil([&] { return Exists(viewer.dir() / "done-again"); }));
  EXPECT_EQ(viewer.ExitCode(), 0);
  viewer.ExpectTerminalGivenBack();
}

namespace {

struct WayOut {
  const char* name;
  enum class Sprite { Sample, Empty, Missing } sprite;
  const char* environment;
  std::vector<std::string> keys;  // sent once the picture is up
  int signal;                     // sent once the picture is up, when not 0
  int exitCode;                   // -1: any but 0
  const char* output;             // what stands below the lines from before
};

void PrintTo(const WayOut& way, std::ostream* out) { *out << way.name; }

class WaysOut : public ::testing::TestWithParam<WayOut> {};

}  // namespace

TEST_P(WaysOut, GiveTheTerminalBackWhole) {
  REQUIRE_TMUX();
  const WayOut& way = GetParam();
  std::string environment = std::string("SCFVIEW_DISPLAY=terminal ") + way.environment;
  std::optional<std::string> sprite;
  if (way.sprite == WayOut::Sprite::Sample) sprite = SampleSprite();
  if (way.sprite == WayOut::Sprite::Empty) sprite = "";
  ViewerInTmux viewer(120, 60, environment, sprite);
  ASSERT_TRUE(viewer.tmux().started());
  if (!way.keys.empty() || way.signal != 0) {
    ASSERT_TRUE(viewer.ShowsSnapshot(1));
    if (!way.keys.empty()) viewer.tmux().SendKeys(way.keys);
    if (way.signal != 0) {
      ASSERT_EQ(kill(viewer.Pid(), way.signal), 0);
    }
  }
  ASSERT_TRUE(viewer.Ended());
  if (way.exitCode >= 0) {
    EXPECT_EQ(viewer.ExitCode(), way.exitCode);
  } else {
    EXPECT_NE(viewer.ExitCode(), 0);
  }
  viewer.ExpectTerminalGivenBack();
  if (way.signal == 0 || way.signal == SIGINT) {
    EXPECT_EQ(viewer.TextAfterStart(), way.output);
  } else {  // the shell names the signal
    EXPECT_NE(viewer.TextAfterStart().find(way.output), std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(
    TerminalDisplay, WaysOut,
    ::testing::Values(
        WayOut{"Escape", WayOut::Sprite::Sample, "", {"Escape"}, 0, 0, ""},
        WayOut{"CtrlC", WayOut::Sprite::Sample, "", {"C-c"}, 0, 255, "^C"},
        WayOut{"SIGINT", WayOut::Sprite::Sample, "", {}, SIGINT, 255, "^C"},
        WayOut{"SIGTERM", WayOut::Sprite::Sample, "", {}, SIGTERM, 128 + SIGTERM, "Terminated"},
        WayOut{"SIGHUP", WayOut::Sprite::Sample, "", {}, SIGHUP, 128 + SIGHUP, "Hangup"},
        WayOut{"SIGQUIT", WayOut::Sprite::Sample, "", {}, SIGQUIT, 128 + SIGQUIT, "Quit"},
        // Under a sanitizer its own handler reports the crash; either way
        // the process does not go on.
        WayOut{"SIGSEGV", WayOut::Sprite::Sample, "", {}, SIGSEGV, -1, ""},
        WayOut{"RuntimeError100",
               WayOut::Sprite::Empty,
               "",
               {},
               0,
               100,
               "Runtime error 100 at 0000:0000."},
        WayOut{"RuntimeError203",
               WayOut::Sprite::Sample,
               "SCFVIEW_HEAP=100",
               {},
               0,
               203,
               "Runtime error 203 at 0000:0000."},
        WayOut{
            "NotAVga", WayOut::Sprite::Sample, "SCFVIEW_ADAPTER=ega", {}, 0, 1, "\nVGA required"},
        WayOut{"SpriteFileMissing",
               WayOut::Sprite::Missing,
               "",
               {},
               0,
               1,
               "Sprite file not found - TEST.SCF"},
        WayOut{
            "KeyScriptFirst", WayOut::Sprite::Sample, "SCFVIEW_KEYS=\"right esc\"", {}, 0, 0, ""}),
    [](const ::testing::TestParamInfo<WayOut>& info) { return std::string(info.param.name); });

TEST(TerminalDisplay, InitGraphFailsWithoutATerminal) {
  TempDir dir;
  WriteBytes(dir / "test.SCF", SampleSprite());
  RunResult r = RunProgram({SCFVIEW_BINARY}, dir.path(), {{"SCFVIEW_DISPLAY", "terminal"}});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, "\nGraphics driver failure!\n\n");
}

// The window's libraries come with its module alone, which a terminal run
// never loads.
TEST(TerminalDisplay, LoadsNoWindowLibrary) {
  REQUIRE_TMUX();
  ViewerInTmux viewer(150, 66, "SCFVIEW_DISPLAY=terminal LD_DEBUG=files LD_DEBUG_OUTPUT=ld");
  ASSERT_TRUE(viewer.tmux().started());
  ASSERT_TRUE(viewer.ShowsSnapshot(1));
  viewer.tmux().SendKeys({"Escape"});
  ASSERT_TRUE(viewer.Ended());
  EXPECT_EQ(viewer.ExitCode(), 0);
  std::vector<std::string> libraries = LoadedLibraries(viewer.dir() / "ld");
  ASSERT_FALSE(libraries.empty()) << "LD_DEBUG gave nothing";
  EXPECT_EQ(WindowLibraryAmong(libraries), "");
}
