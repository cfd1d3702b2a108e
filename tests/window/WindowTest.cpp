// The window display in a real X server: the program's own window, real key
// presses, screenshots against the machine's snapshots.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "XSession.h"
#include "support/TestSupport.h"

using namespace testing_support;
using namespace window_testing;

namespace {

constexpr int kBoxLeft = 95, kBoxTop = 95, kBoxRight = 135, kBoxBottom = 125;

bool SameBox(const host::IndexedImage& a, const host::IndexedImage& b) {
  for (int y = kBoxTop; y <= kBoxBottom; ++y) {
    for (int x = kBoxLeft; x <= kBoxRight; ++x) {
      if (PixelAt(a, x, y) != PixelAt(b, x, y)) return false;
    }
  }
  return true;
}

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(x_.ok()) << "Xvfb did not start";
    WriteBytes(dir_ / "test.SCF", ReadBytes(SCFVIEW_SOURCE_DIR "/examples/test.SCF"));
  }

  // A viewer in its own folder (with the sample sprite), its window up and
  // waiting for a key, the pointer in it.
  struct Started {
    std::string folder;
    std::unique_ptr<ViewerProcess> viewer;
    WindowGeometry window;
  };
  Started Start(const std::map<std::string, std::string>& env = {}) {
    Started s;
    s.folder = dir_ / ("run" + std::to_string(++runs_));
    std::filesystem::create_directory(s.folder);
    std::filesystem::copy_file(dir_ / "test.SCF", s.folder + "/test.SCF");
    s.viewer = std::make_unique<ViewerProcess>(x_, s.folder, env);
    // After the first snapshot the window is drawn and waits for a key.
    EXPECT_TRUE(s.viewer->WaitForSnapshot(1)) << s.viewer->err();
    EXPECT_TRUE(x_.FindViewer(s.window)) << s.viewer->err();
    x_.PointInto(s.window);
    return s;
  }

  // The sixteen frames as the headless display shows them.
  std::vector<host::IndexedImage> HeadlessFrames() {
    std::string folder = dir_ / "headless";
    std::filesystem::create_directory(folder);
    std::filesystem::copy_file(dir_ / "test.SCF", folder + "/test.SCF");
    RunResult r = RunScfview(folder, "M M M M M M M M M M M M M M M esc");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::vector<host::IndexedImage> frames;
    for (int i = 1; i <= 16; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "/snap/screen-%04d.png", i);
      frames.push_back(ReadSnapshot(folder + name));
    }
    return frames;
  }

  // Waits until the window shows the snapshot in the area.
  void ExpectWindowShows(const WindowGeometry& window, const host::IndexedImage& snapshot,
                         int areaX, int areaY, int areaWidth, int areaHeight) {
    std::string detail;
    int mismatches = -1;
    // The snapshot is written just before the window is drawn: allow time.
    for (int attempt = 0; attempt < 400 && mismatches != 0; ++attempt) {
      if (attempt > 0) Pause(25);
      Screenshot shot;
      ASSERT_TRUE(x_.Capture(window, shot));
      detail.clear();
      mismatches = CountMismatches(shot, areaX, areaY, areaWidth, areaHeight, snapshot, &detail);
    }
    EXPECT_EQ(mismatches, 0) << detail;
  }

  XSession x_;
  TempDir dir_;
  int runs_ = 0;
};

TEST_F(WindowTest, OpensTitledAtTheSizeTheSettingsGive) {
  const struct {
    std::map<std::string, std::string> env;
    int width, height;
  } cases[] = {
      {{}, 1280, 960},
      {{{"SCFVIEW_DISPLAY", "auto"}}, 1280, 960},  // DISPLAY is set
      {{{"SCFVIEW_ASPECT", "square"}}, 1280, 700},
      {{{"SCFVIEW_SCALE", "1"}}, 640, 480},
      {{{"SCFVIEW_SCALE", "3"}, {"SCFVIEW_ASPECT", "square"}}, 1920, 1050},
  };
  for (const auto& c : cases) {
    Started s = Start(c.env);
    EXPECT_EQ(s.window.width, c.width);
    EXPECT_EQ(s.window.height, c.height);
    x_.Press("Escape");
    EXPECT_EQ(s.viewer->Wait(), 0) << s.viewer->err();
  }
}

// The window comes from its module, which alone brings SDL2 and X11.
TEST_F(WindowTest, IsLoadedFromItsModuleWhenChosen) {
  Started s = Start();
  std::string maps = ReadBytes("/proc/" + std::to_string(s.viewer->pid()) + "/maps");
  EXPECT_NE(maps.find("/scfview-window.so"), std::string::npos);
  EXPECT_NE(maps.find("/libSDL2"), std::string::npos);
  x_.Press("Escape");
  EXPECT_EQ(s.viewer->Wait(), 0) << s.viewer->err();
}

// Xvfb has no window manager to carry out full screen: the test hears the
// window ask for it, as a window manager would.
TEST_F(WindowTest, FullscreenAtStartAndOnF11AndAltEnter) {
  x_.ListenAsWindowManager();
  {
    Started s = Start({{"SCFVIEW_FULLSCREEN", "1"}});
    EXPECT_EQ(x_.NextFullscreenRequest(), 1);
    x_.Press("Escape");
    EXPECT_EQ(s.viewer->Wait(), 0);
    while (x_.NextFullscreenRequest(300) != -1) {
    }
  }
  Started s = Start();
  for (int heard; (heard = x_.NextFullscreenRequest(500)) != -1;) EXPECT_EQ(heard, 0);
  x_.Press("F11");
  EXPECT_EQ(x_.NextFullscreenRequest(), 1);
  x_.Press("Return", {"Alt_L"});
  EXPECT_EQ(x_.NextFullscreenRequest(), 0);
  // Neither reached the program as a key: Escape is still the next one read.
  x_.Press("Escape");
  EXPECT_EQ(s.viewer->Wait(), 0);
  EXPECT_FALSE(std::filesystem::exists(s.viewer->SnapshotPath(2)));
}

TEST_F(WindowTest, ShowsWhatTheSnapshotsShowAtFourThreeAndSquare) {
  std::vector<host::IndexedImage> frames = HeadlessFrames();
  for (const char* aspect : {"4:3", "square"}) {
    SCOPED_TRACE(aspect);
    Started s = Start({{"SCFVIEW_ASPECT", aspect}});
    host::IndexedImage first = ReadSnapshot(s.viewer->SnapshotPath(1));
    EXPECT_EQ(first.pixels, frames[0].pixels);
    ExpectWindowShows(s.window, first, 0, 0, s.window.width, s.window.height);
    x_.Press("Right");
    ASSERT_TRUE(s.viewer->WaitForSnapshot(3));
    host::IndexedImage second = ReadSnapshot(s.viewer->SnapshotPath(3));
    EXPECT_EQ(second.pixels, frames[1].pixels);
    ExpectWindowShows(s.window, second, 0, 0, s.window.width, s.window.height);
    x_.Press("Escape");
    EXPECT_EQ(s.viewer->Wait(), 0);
  }
}

TEST_F(WindowTest, ResizedWindowLetterboxesThePicture) {
  Started s = Start();
  host::IndexedImage first = ReadSnapshot(s.viewer->SnapshotPath(1));
  // Taller than 4:3: bars above and below; wider: bars left and right.
  const struct {
    int width, height, areaX, areaY, areaWidth, areaHeight;
  } cases[] = {{1000, 1000, 0, 125, 1000, 750}, {1200, 600, 200, 0, 800, 600}};
  for (const auto& c : cases) {
    x_.Resize(s.window, c.width, c.height);
    WindowGeometry resized;
    for (int i = 0; i < 200 && !(resized.width == c.width && resized.height == c.height); ++i) {
      x_.Geometry(s.window.id, resized);
      Pause(10);
    }
    ASSERT_EQ(resized.width, c.width);
    ExpectWindowShows(resized, first, c.areaX, c.areaY, c.areaWidth, c.areaHeight);
    Screenshot shot;
    ASSERT_TRUE(x_.Capture(resized, shot));
    EXPECT_EQ(shot.At(0, 0), 0u);
    EXPECT_EQ(shot.At(c.width - 1, c.height - 1), 0u);
  }
  x_.Press("Escape");
  EXPECT_EQ(s.viewer->Wait(), 0);
}

TEST_F(WindowTest, KeysStepAsTheViewerSaysAndEscapeEnds) {
  std::vector<host::IndexedImage> frames = HeadlessFrames();
  Started s = Start();
  x_.Press("Right");
  x_.Press("Right");
  x_.Press("Left");
  x_.Press("m", {"Shift_L"});  // 77, once
  x_.Press("K", {"Shift_L"});  // 75
  x_.Press("m");               // 109: changes nothing
  x_.Press("Home");            // 0, 71: changes nothing
  x_.Press("Escape");
  EXPECT_EQ(s.viewer->Wait(), 0) << s.viewer->err();
  EXPECT_EQ(s.viewer->out(), "");
  // One snapshot per character read: an extended key is two.
  const int expected[] = {1, 1, 2, 2, 3, 3, 2, 3, 2, 2, 2, 2};
  int count = static_cast<int>(std::size(expected));
  for (int i = 1; i <= count; ++i) {
    host::IndexedImage shot = ReadSnapshot(s.viewer->SnapshotPath(i));
    EXPECT_TRUE(SameBox(shot, frames[static_cast<size_t>(expected[i - 1] - 1)]))
        << "snapshot " << i << " should show frame " << expected[i - 1];
  }
  EXPECT_FALSE(std::filesystem::exists(s.viewer->SnapshotPath(count + 1)));
  EXPECT_TRUE(std::filesystem::exists(s.folder + "/snap/text.txt"));
}

TEST_F(WindowTest, AHeldKeyStepsOncePerRepeat) {
  std::vector<host::IndexedImage> frames = HeadlessFrames();
  Started s = Start();
  x_.Hold("Right", 500, 60);  // about seven repeats
  x_.Press("Escape");
  EXPECT_EQ(s.viewer->Wait(), 0) << s.viewer->err();
  // Each press or repeat is two characters, and the wait for each one left a
  // snapshot: 1 + 2 x steps in all, the last one showing the frame steps on.
  int snapshots = 0;
  while (std::filesystem::exists(s.viewer->SnapshotPath(snapshots + 1))) ++snapshots;
  int steps = (snapshots - 1) / 2;
  EXPECT_EQ(snapshots % 2, 1);
  EXPECT_GE(steps, 3) << "the key was not repeated";
  EXPECT_TRUE(SameBox(ReadSnapshot(s.viewer->SnapshotPath(snapshots)),
                      frames[static_cast<size_t>(steps % 16)]));
}

TEST_F(WindowTest, CtrlCCtrlBreakAndSigintEndWith255) {
  for (const char* how : {"c", "Pause", "SIGINT"}) {
    SCOPED_TRACE(how);
    Started s = Start();
    if (std::string(how) == "SIGINT") {
      kill(s.viewer->pid(), SIGINT);
    } else {
      x_.Press(how, {"Control_L"});
    }
    EXPECT_EQ(s.viewer->Wait(), 255) << s.viewer->err();
    EXPECT_EQ(s.viewer->out(), "^C\n");
    EXPECT_TRUE(std::filesystem::exists(s.folder + "/snap/final.png"));
  }
}

TEST_F(WindowTest, ClosingTheWindowIsEscape) {
  Started s = Start();
  x_.AskToClose(s.window);
  EXPECT_EQ(s.viewer->Wait(), 0) << s.viewer->err();
  EXPECT_EQ(s.viewer->out(), "");
  EXPECT_TRUE(std::filesystem::exists(s.folder + "/snap/text.txt"));
}

TEST_F(WindowTest, KeysOfTheScriptComeFirst) {
  std::vector<host::IndexedImage> frames = HeadlessFrames();
  Started s = Start({{"SCFVIEW_KEYS", "right right"}});
  // The script's keys were read before the window's: the first wait for a
  // window key shows frame 3.
  ASSERT_TRUE(s.viewer->WaitForSnapshot(5));
  EXPECT_TRUE(SameBox(ReadSnapshot(s.viewer->SnapshotPath(5)), frames[2]));
  x_.Press("Left");
  ASSERT_TRUE(s.viewer->WaitForSnapshot(7));
  EXPECT_TRUE(SameBox(ReadSnapshot(s.viewer->SnapshotPath(7)), frames[1]));
  x_.Press("Escape");
  EXPECT_EQ(s.viewer->Wait(), 0);
}

// Closing the window right after a key must never turn into an X error: the
// exit code after Escape is 0 every time.
TEST_F(WindowTest, EscapeEndsWithZeroEveryTime) {
  for (int run = 0; run < 25; ++run) {
    Started s = Start();
    x_.Press("Escape");
    int code = s.viewer->Wait();
    ASSERT_EQ(code, 0) << "run " << run << ": " << s.viewer->err();
    ASSERT_EQ(s.viewer->err(), "");
  }
}

long CpuTicks(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Fields after the command name in parentheses: utime and stime are 14 and 15.
  std::istringstream rest(all.substr(all.rfind(')') + 2));
  std::string field;
  long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && rest >> field; ++i) {
    if (i == 14) utime = std::stol(field);
    if (i == 15) stime = std::stol(field);
  }
  return utime + stime;
}

TEST_F(WindowTest, WaitingForAKeyTakesNoCpu) {
  Started s = Start();
  Pause(300);
  long before = CpuTicks(s.viewer->pid());
  Pause(3000);
  long used = CpuTicks(s.viewer->pid()) - before;
  long perSecond = sysconf(_SC_CLK_TCK);
  // A busy loop would take about 3 s; allow a tenth of that for noise.
  EXPECT_LE(used, perSecond * 3 / 10) << used << " ticks in 3 s";
  x_.Press("Escape");
  EXPECT_EQ(s.viewer->Wait(), 0);
}

}  // namespace

// Without a display server there is no window: InitGraph fails, reported as
// the program reports it. Needs no X server of its own.
// The X server gone while the viewer waits: it ends at once, with one line
// saying so, its final snapshot and exit code 1, never hanging on the dead
// connection. Five times, as a hang came only some of the time.
TEST(WindowServerGone, EndsWithOneAndItsFinalSnapshotEveryTime) {
  TempDir dir;
  WriteBytes(dir / "test.SCF", ReadBytes(SCFVIEW_SOURCE_DIR "/examples/test.SCF"));
  for (int round = 0; round < 5; ++round) {
    XSession x;
    ASSERT_TRUE(x.ok()) << "Xvfb did not start";
    std::filesystem::remove_all(dir / "snap");
    ViewerProcess viewer(x, dir.path());
    ASSERT_TRUE(viewer.WaitForSnapshot(1)) << viewer.err();
    x.KillServer();
    EXPECT_EQ(viewer.Wait(5000), 1) << "round " << round << ": " << viewer.err();
    EXPECT_EQ(viewer.err(), "scfview: window: the connection to the X server was lost\n");
    EXPECT_TRUE(std::filesystem::exists(dir / "snap/final.png")) << "round " << round;
  }
}

// SIGINT is Ctrl-Break also while the server does not answer, waiting for a
// key or opening the window: "^C" and 255 within a bounded wait, not when
// the server wakes up.
TEST(WindowServerGone, SigintWhileTheServerDoesNotAnswerEndsWith255) {
  TempDir dir;
  WriteBytes(dir / "test.SCF", ReadBytes(SCFVIEW_SOURCE_DIR "/examples/test.SCF"));
  for (bool whileOpening : {false, true}) {
    XSession x;
    ASSERT_TRUE(x.ok()) << "Xvfb did not start";
    if (whileOpening) x.StopServer();
    ViewerProcess viewer(x, dir.path());
    if (whileOpening) {
      Pause(500);
    } else {
      ASSERT_TRUE(viewer.WaitForSnapshot(1)) << viewer.err();
      x.StopServer();
    }
    kill(viewer.pid(), SIGINT);
    // Within the second promised, counted from the break (and half a second
    // more for a busy machine): not a second for the break and one more to
    // end after it.
    int code = viewer.Wait(1500);
    x.ContinueServer();
    EXPECT_EQ(code, 255) << (whileOpening ? "opening: " : "waiting: ") << viewer.err();
    EXPECT_EQ(viewer.out(), "^C\n") << (whileOpening ? "opening" : "waiting");
  }
}

TEST(WindowWithoutServer, GraphicsDriverFailure) {
  TempDir dir;
  WriteBytes(dir / "test.SCF", ReadBytes(SCFVIEW_SOURCE_DIR "/examples/test.SCF"));
  const std::map<std::string, std::string> sessions[] = {
      {}, {{"DISPLAY", ":7391"}}, {{"WAYLAND_DISPLAY", "scfview-test-no-such-display"}}};
  for (std::map<std::string, std::string> env : sessions) {
    SCOPED_TRACE(env.empty() ? "no session" : env.begin()->second);
    env["SCFVIEW_DISPLAY"] = "window";
    RunResult r = RunProgram({SCFVIEW_BINARY}, dir.path(), env);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "\nGraphics driver failure!\n\n");
    EXPECT_NE(r.err.find("scfview: window:"), std::string::npos) << r.err;
  }
}
