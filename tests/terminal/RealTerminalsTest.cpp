// The terminal display's pixels for real: scfview in real terminals on a
// private Xvfb (xterm emulating a VT340 and mlterm with sixel, kitty with
// its graphics), keys typed through XTest, the window's picture read back
// with the shared scaling rule and compared with the snapshots of the same
// moments, through steps and resizes; the screen as it was afterwards.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "XSession.h"
#include "platform/core/Palette.h"
#include "platform/host/displays/PictureScaling.h"
#include "platform/host/pc/Screen.h"
#include "support/TestSupport.h"

using namespace testing_support;
using window_testing::Screenshot;
using window_testing::WindowGeometry;
using window_testing::XSession;

namespace {

constexpr uint32_t kBackground = 0x336699;  // the terminal's own, none of the palette's

bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 20000) {
  for (int waited = 0; waited < timeoutMs; waited += 25) {
    if (condition()) return true;
    window_testing::Pause(25);
  }
  return condition();
}

// The palette colour nearest to a screenshot's: sixel gives colours in
// percent, so the terminal's can be a step off the palette's.
int NearestPaletteColour(uint32_t rgb) {
  int best = 0;
  long bestDistance = -1;
  for (int c = 0; c < 16; ++c) {
    long d = 0;
    for (int shift : {16, 8, 0}) {
      long delta = static_cast<long>((rgb >> shift) & 0xFF) -
                   static_cast<long>((kDefaultPalette[c] >> shift) & 0xFF);
      d += delta * delta;
    }
    if (bestDistance < 0 || d < bestDistance) {
      best = c;
      bestDistance = d;
    }
  }
  return best;
}

// With TERMINAL_DUMP set to a folder, a screenshot that differs is written
// there as name.ppm, for a person to look at.
void Dump(const Screenshot& shot, const std::string& name) {
  const char* folder = std::getenv("TERMINAL_DUMP");
  if (folder == nullptr) return;
  std::string bytes =
      "P6 " + std::to_string(shot.width) + " " + std::to_string(shot.height) + " 255\n";
  for (uint32_t p : shot.pixels) {
    for (int shift : {16, 8, 0}) bytes += static_cast<char>((p >> shift) & 0xFF);
  }
  WriteBytes(std::string(folder) + "/" + name + ".ppm", bytes);
}

// A real terminal: how it is started on a script, in a window of no border
// that is columns x rows cells, showing the picture as sixel (leaving the
// last line) or kitty graphics.
struct RealTerminal {
  const char* name;
  const char* program;
  bool sixel;
  int columns, rows;
  int limitWidth, limitHeight;  // its largest sixel image; 0: none
  std::vector<std::string> (*arguments)(const std::string& script, const std::string& size);
  std::map<std::string, std::string> environment;
  // Inside a compositor's window of that title: the text area is at its top
  // left, in cells of the size the terminal notes on standard error; it
  // cannot be resized.
  const char* compositorTitle = nullptr;
  const char* compositor = nullptr;
};

void PrintTo(const RealTerminal& t, std::ostream* out) { *out << t.name; }

// Debian's xterm has sixel only as a VT340.
const RealTerminal kXterm = {
    "xterm",
    "/usr/bin/xterm",
    true,
    200,
    60,
    1000,
    1000,
    [](const std::string& script, const std::string& size) -> std::vector<std::string> {
      return {"/usr/bin/xterm",
              "-ti",
              "vt340",
              "-T",
              "scfview",
              "-geometry",
              size,
              "+sb",
              "-b",
              "0",
              "-bw",
              "0",
              "-bg",
              "#336699",
              "-fg",
              "white",
              "-e",
              "/bin/sh",
              script};
    },
    {}};

const RealTerminal kMlterm = {
    "mlterm",
    "/usr/bin/mlterm",
    true,
    120,
    40,
    0,
    0,
    [](const std::string& script, const std::string& size) -> std::vector<std::string> {
      return {"/usr/bin/mlterm",
              "--border=0",
              "-T",
              "scfview",
              "-g",
              size,
              "-b",
              "#336699",
              "-f",
              "white",
              "--sb=false",
              "--blink=false",
              "-e",
              "/bin/sh",
              script};
    },
    {}};

// No GPU here: Mesa's software renderer.
const RealTerminal kKitty = {
    "kitty",
    "/usr/bin/kitty",
    false,
    130,
    42,
    0,
    0,
    [](const std::string& script, const std::string& size) -> std::vector<std::string> {
      std::string columns = size.substr(0, size.find('x'));
      std::string rows = size.substr(size.find('x') + 1);
      return {"/usr/bin/kitty",
              "--config=NONE",
              "--title=scfview",
              "-o",
              "background=#336699",
              "-o",
              "foreground=white",
              "-o",
              "window_padding_width=0",
              "-o",
              "placement_strategy=top-left",
              "-o",
              "remember_window_size=no",
              "-o",
              "initial_window_width=" + columns + "c",
              "-o",
              "initial_window_height=" + rows + "c",
              "-o",
              "cursor_blink_interval=0",
              "/bin/sh",
              script};
    },
    {{"LIBGL_ALWAYS_SOFTWARE", "1"}}};

// foot, a Wayland terminal, in weston's kiosk shell (full screen, at the
// top left) as a window of the X server. Both end when the shell running
// them is told to.
const RealTerminal kFoot = {
    "foot",
    "/usr/bin/foot",
    true,
    142,
    42,
    0,
    0,
    [](const std::string& script, const std::string&) -> std::vector<std::string> {
      std::string folder = script.substr(0, script.rfind('/'));
      return {"/bin/sh", "-c",
              "export XDG_RUNTIME_DIR=" + folder +
                  "/runtime; mkdir -m 700 $XDG_RUNTIME_DIR; "
                  "weston --backend=x11-backend.so --shell=kiosk-shell.so --use-pixman "
                  "--width=1000 --height=600 --socket=wayland-scfview --idle-time=0 & w=$!; "
                  "while [ ! -e $XDG_RUNTIME_DIR/wayland-scfview ]; do sleep 0.05; done; "
                  "WAYLAND_DISPLAY=wayland-scfview foot -o colors.background=336699 "
                  "-o colors.foreground=ffffff -o main.pad=0x0 -o cursor.blink=no /bin/sh " +
                  script + " & f=$!; trap 'kill $f $w' TERM; wait $f; kill $w"};
    },
    {},
    "Weston Compositor - screen0",
    "/usr/bin/weston"};

// The terminal running a shell script that writes a line, waits for "go",
// runs scfview on the sample sprite and notes its exit code.
class ViewerInTerminal {
 public:
  explicit ViewerInTerminal(const RealTerminal& terminal) : terminal_(terminal) {
    WriteBytes(dir_ / "test.SCF",
               ReadBytes(std::string(SCFVIEW_SOURCE_DIR) + "/examples/test.SCF"));
    const std::string& d = dir_.path();
    WriteBytes(dir_ / "run.sh", "cd " + d +
                                    " || exit 1\n"
                                    "echo earlier text; : > ready\n"
                                    "while [ ! -e go ]; do sleep 0.05; done\n"
                                    "SCFVIEW_DISPLAY=terminal SCFVIEW_SNAPSHOT=" +
                                    d + "/snap " + SCFVIEW_BINARY +
                                    "\necho $? > exit-code\nsleep 600\n");
    if (!x_.ok()) return;
    std::map<std::string, std::string> env = {
        {"DISPLAY", x_.name()}, {"HOME", d}, {"PATH", "/usr/bin:/bin"}, {"LANG", "C.UTF-8"}};
    for (const auto& [k, v] : terminal.environment) env[k] = v;
    pid_ = window_testing::Spawn(
        terminal.arguments(dir_ / "run.sh",
                           std::to_string(terminal.columns) + "x" + std::to_string(terminal.rows)),
        env, d, dir_ / "terminal.out", dir_ / "terminal.err");
  }
  ~ViewerInTerminal() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      window_testing::WaitFor(pid_, 5000);
    }
  }

  XSession& x() { return x_; }
  TempDir& dir() { return dir_; }
  WindowGeometry& window() { return window_; }
  int cellWidth() const { return cellWidth_; }
  int cellHeight() const { return cellHeight_; }

  bool Started() {
    const char* title = terminal_.compositorTitle ? terminal_.compositorTitle : "scfview";
    if (!x_.ok() || pid_ <= 0 || !x_.FindViewer(window_, 20000, title)) return false;
    if (!WaitFor([&] { return Exists(dir_ / "ready"); })) return false;
    if (terminal_.compositorTitle == nullptr) {
      // No border: the window is the text area, columns x rows cells.
      cellWidth_ = window_.width / terminal_.columns;
      cellHeight_ = window_.height / terminal_.rows;
      return true;
    }
    // The compositor's terminal logs its cell size on its own time, which
    // may come after the shell it started has begun.
    std::string err;
    size_t at = std::string::npos;
    if (!WaitFor([&] {
          err = ReadBytes(dir_ / "terminal.err");
          at = err.find("cell width=");
          return at != std::string::npos && err.find('\n', at) != std::string::npos;
        })) {
      return false;
    }
    std::sscanf(err.c_str() + at, "cell width=%d, height=%d", &cellWidth_, &cellHeight_);
    return cellWidth_ > 0 && cellHeight_ > 0;
  }
  void Go() { WriteBytes(dir_ / "go", ""); }

  Screenshot Shot() {
    Screenshot shot;
    x_.Geometry(window_.id, window_);
    x_.Capture(window_, shot);
    return shot;
  }

  // The earlier line as the terminal shows it, once drawn and steady.
  bool SteadyShot(Screenshot& shot) {
    bool steady = WaitFor([&] {
      shot = Shot();
      bool drawn = false;
      for (int x = 0; x < shot.width && !drawn; ++x) drawn = shot.At(x, 5) != kBackground;
      window_testing::Pause(100);
      return drawn && Shot().pixels == shot.pixels;
    });
    if (!steady) Dump(shot, "start");
    return steady;
  }

  // Waits for snapshot n, then for the window to show it as an image at the
  // top left, as large as the text area's whole cells (less the last line
  // for sixel) and the terminal's largest image allow at 4:3.
  ::testing::AssertionResult ShowsSnapshot(int n) {
    char name[32];
    std::snprintf(name, sizeof name, "snap/screen-%04d.png", n);
    if (!WaitFor([&] { return Exists(dir_ / name); })) {
      return ::testing::AssertionFailure() << "no " << name;
    }
    host::IndexedImage snapshot = ReadSnapshot(dir_ / name);
    std::string difference;
    bool same = WaitFor([&] {
      Screenshot shot = Shot();
      difference = Compare(shot, snapshot);
      return difference.empty();
    });
    if (!same) {
      return ::testing::AssertionFailure() << terminal_.name << " " << window_.width << "x"
                                           << window_.height << ", " << name << ": " << difference;
    }
    return ::testing::AssertionSuccess();
  }

  // Ends the viewer with Escape: exit code 0, and the screen as before.
  void ExpectEndsAsItWas(const Screenshot& before) {
    x_.Press("Escape");
    ASSERT_TRUE(WaitFor([&] { return Exists(dir_ / "exit-code"); }));
    EXPECT_EQ(ReadBytes(dir_ / "exit-code"), "0\n");
    // The main screen as it was, the earlier line on it, no image left over.
    Screenshot after;
    bool same = WaitFor([&] {
      after = Shot();
      return after.pixels == before.pixels;
    });
    int differing = 0;
    for (size_t i = 0; i < after.pixels.size() && i < before.pixels.size(); ++i) {
      differing += after.pixels[i] != before.pixels[i];
    }
    if (!same) {
      Dump(before, "before");
      Dump(after, "after");
    }
    EXPECT_TRUE(same) << "the screen after differs from the screen before: " << after.width << "x"
                      << after.height << " against " << before.width << "x" << before.height << ", "
                      << differing << " pixels";
  }

 private:
  std::string Compare(const Screenshot& shot, const host::IndexedImage& snapshot) const {
    int textWidth = shot.width / cellWidth_ * cellWidth_;
    int textHeight = (shot.height / cellHeight_ - (terminal_.sixel ? 1 : 0)) * cellHeight_;
    int limitWidth = terminal_.limitWidth > 0 ? terminal_.limitWidth : textWidth;
    int limitHeight = terminal_.limitHeight > 0 ? terminal_.limitHeight : textHeight;
    host::PictureArea area =
        host::FitPicture(std::min(textWidth, limitWidth), std::min(textHeight, limitHeight), false);
    if (area.width > shot.width || area.height > shot.height) return "window too small";
    // The image ends where the terminal's background begins.
    if (shot.At(area.width - 1, area.height - 1) == kBackground) return "the image is smaller";
    if (area.width < shot.width && shot.At(area.width, area.height / 2) != kBackground) {
      return "the image is wider than " + std::to_string(area.width);
    }
    if (area.height < shot.height && shot.At(area.width / 2, area.height) != kBackground) {
      return "the image is taller than " + std::to_string(area.height);
    }
    int mismatches = 0;
    std::string first;
    for (int y = 0; y < area.height; ++y) {
      int sy = host::SourcePixel(y, area.height, host::kScreenHeight);
      for (int x = 0; x < area.width; ++x) {
        int sx = host::SourcePixel(x, area.width, host::kScreenWidth);
        int want = PixelAt(snapshot, sx, sy);
        int got = NearestPaletteColour(shot.At(x, y));
        if (got == want) continue;
        if (mismatches++ == 0) {
          first = "(" + std::to_string(x) + "," + std::to_string(y) + ") shows " +
                  std::to_string(got) + ", screen (" + std::to_string(sx) + "," +
                  std::to_string(sy) + ") is " + std::to_string(want);
        }
      }
    }
    if (mismatches == 0) return "";
    return std::to_string(mismatches) + " pixels differ, first " + first;
  }

  const RealTerminal& terminal_;
  XSession x_;
  TempDir dir_;
  pid_t pid_ = -1;
  WindowGeometry window_;
  int cellWidth_ = 1, cellHeight_ = 1;
};

// A size smaller than the window and a pixel height that is not a whole
// number of its lines: what the terminal then says of its pixels counts
// the slack.
void SmallerWithSlack(const ViewerInTerminal& viewer, const WindowGeometry& window, int& width,
                      int& height) {
  width = window.width * 3 / 4;
  height =
      (window.height * 3 / 4) / viewer.cellHeight() * viewer.cellHeight() + viewer.cellHeight() / 2;
}

std::string Missing(const RealTerminal& terminal) {
  if (access("/usr/bin/Xvfb", X_OK) != 0) return "Xvfb is not installed";
  for (const char* program : {terminal.program, terminal.compositor}) {
    if (program != nullptr && access(program, X_OK) != 0) {
      return std::string(program) + " is not installed (scripts/packages.sh TERMINAL_PACKAGES)";
    }
  }
  return "";
}

}  // namespace

TEST(XtermSixel, ShowsTheWholeScreenStepsFollowsAResizeAndGivesTheScreenBack) {
  if (std::string missing = Missing(kXterm); !missing.empty()) GTEST_SKIP() << missing;
  ViewerInTerminal viewer(kXterm);
  ASSERT_TRUE(viewer.Started());
  Screenshot before;
  ASSERT_TRUE(viewer.SteadyShot(before));
  viewer.Go();
  ASSERT_TRUE(viewer.ShowsSnapshot(1));
  viewer.x().PointInto(viewer.window());
  viewer.x().Press("Right");
  ASSERT_TRUE(viewer.ShowsSnapshot(3));  // frame 2
  viewer.x().Press("Left");
  ASSERT_TRUE(viewer.ShowsSnapshot(5));  // frame 1
  viewer.x().Press("Left");
  ASSERT_TRUE(viewer.ShowsSnapshot(7));  // frame 16: wrapped
  for (int n = 9; n <= 23; n += 2) {     // once round: only the changed rows each time
    viewer.x().Press("Right");
    ASSERT_TRUE(viewer.ShowsSnapshot(n));
  }
  viewer.x().Resize(viewer.window(), 900, 700);  // a smaller image
  ASSERT_TRUE(viewer.ShowsSnapshot(23));
  // The height decides, and is not a whole number of lines.
  viewer.x().Resize(viewer.window(), 700, 30 * viewer.cellHeight() + viewer.cellHeight() / 2);
  ASSERT_TRUE(viewer.ShowsSnapshot(23));
  viewer.x().Press("Left");
  ASSERT_TRUE(viewer.ShowsSnapshot(25));  // a band at that size
  viewer.x().Resize(viewer.window(), before.width, before.height);
  ASSERT_TRUE(viewer.ShowsSnapshot(25));
  viewer.ExpectEndsAsItWas(before);
}

class RealTerminals : public ::testing::TestWithParam<RealTerminal> {};

TEST_P(RealTerminals, ShowTheScreenExactlyThroughStepsAndResizesAndGiveItBack) {
  const RealTerminal& terminal = GetParam();
  if (std::string missing = Missing(terminal); !missing.empty()) GTEST_SKIP() << missing;
  ViewerInTerminal viewer(terminal);
  ASSERT_TRUE(viewer.Started()) << ReadBytes(viewer.dir() / "terminal.err");
  // Focused, before and after alike; a compositor draws the pointer, which
  // goes beside the picture.
  viewer.x().PointInto(viewer.window(), viewer.window().width - 4, viewer.window().height / 2);
  Screenshot before;
  ASSERT_TRUE(viewer.SteadyShot(before));
  viewer.Go();
  ASSERT_TRUE(viewer.ShowsSnapshot(1));
  viewer.x().Press("Right");
  ASSERT_TRUE(viewer.ShowsSnapshot(3));  // frame 2: a band
  viewer.x().Press("Left");
  ASSERT_TRUE(viewer.ShowsSnapshot(5));  // frame 1
  if (terminal.compositor != nullptr) {  // its size is the compositor's
    viewer.x().Press("Right");
    ASSERT_TRUE(viewer.ShowsSnapshot(7));
    viewer.ExpectEndsAsItWas(before);
    return;
  }
  int width = 0, height = 0;
  SmallerWithSlack(viewer, viewer.window(), width, height);
  viewer.x().Resize(viewer.window(), width, height);
  viewer.x().PointInto(viewer.window(), width - 4, height / 2);  // still in it
  ASSERT_TRUE(viewer.ShowsSnapshot(5));
  viewer.x().Press("Right");
  ASSERT_TRUE(viewer.ShowsSnapshot(7));  // a band at that size
  viewer.x().Resize(viewer.window(), before.width, before.height);
  viewer.x().PointInto(viewer.window(), before.width - 4, before.height / 2);
  ASSERT_TRUE(viewer.ShowsSnapshot(7));
  viewer.x().Press("Left");
  ASSERT_TRUE(viewer.ShowsSnapshot(9));
  viewer.ExpectEndsAsItWas(before);
}

INSTANTIATE_TEST_SUITE_P(TerminalDisplay, RealTerminals, ::testing::Values(kMlterm, kKitty, kFoot),
                         [](const ::testing::TestParamInfo<RealTerminal>& info) {
                           return std::string(info.param.name);
                         });
