// The terminal display's sixel output for real: scfview in Debian's xterm
// emulating a VT340 on a private Xvfb, keys typed through XTest, the
// window's picture read back with the shared scaling rule and compared with
// the snapshots of the same moments.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "XSession.h"
#include "platform/host/displays/PictureScaling.h"
#include "platform/core/Palette.h"
#include "platform/host/pc/Screen.h"
#include "support/TestSupport.h"

using namespace testing_support;
using window_testing::Screenshot;
using window_testing::WindowGeometry;
using window_testing::XSession;

namespace {

constexpr char kXterm[] = "/usr/bin/xterm";
constexpr int kColumns = 200, kRows = 60;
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

// xterm running a shell script that writes a line, waits for "go", runs
// scfview on the sample sprite and notes its exit code.
class ViewerInXterm {
 public:
  ViewerInXterm() {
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
    xterm_ = window_testing::Spawn(
        {kXterm, "-ti", "vt340", "-T", "scfview", "-geometry",
         std::to_string(kColumns) + "x" + std::to_string(kRows), "+sb", "-b", "0", "-bw", "0",
         "-bg", "#336699", "-fg", "white", "-e", "/bin/sh", dir_ / "run.sh"},
        {{"DISPLAY", x_.name()}, {"HOME", d}, {"PATH", "/usr/bin:/bin"}, {"LANG", "C.UTF-8"}}, d,
        dir_ / "xterm.out", dir_ / "xterm.err");
  }
  ~ViewerInXterm() {
    if (xterm_ > 0) {
      kill(xterm_, SIGTERM);
      window_testing::WaitFor(xterm_, 5000);
    }
  }

  XSession& x() { return x_; }
  TempDir& dir() { return dir_; }
  WindowGeometry& window() { return window_; }

  bool Started() {
    if (!x_.ok() || xterm_ <= 0 || !x_.FindViewer(window_)) return false;
    // No border: the window is the text area, kColumns x kRows cells.
    cellWidth_ = window_.width / kColumns;
    cellHeight_ = window_.height / kRows;
    return WaitFor([&] { return Exists(dir_ / "ready"); });
  }
  void Go() { WriteBytes(dir_ / "go", ""); }

  Screenshot Shot() {
    Screenshot shot;
    x_.Geometry(window_.id, window_);
    x_.Capture(window_, shot);
    return shot;
  }

  // Waits for snapshot n, then for the window to show it as an image at the
  // top left, as large as the text area (less its last line) and xterm's
  // largest sixel image (1000 x 1000) allow at 4:3.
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
      difference = Compare(shot, snapshot, cellWidth_, cellHeight_);
      return difference.empty();
    });
    if (getenv("XTERM_DUMP")) {
      Screenshot shot = Shot();
      FILE* f = fopen((std::string(getenv("XTERM_DUMP")) + "/" + std::to_string(n) + "-" +
                       std::to_string(shot.width) + ".ppm")
                          .c_str(),
                      "wb");
      fprintf(f, "P6 %d %d 255\n", shot.width, shot.height);
      for (uint32_t p : shot.pixels) {
        fputc(p >> 16, f);
        fputc((p >> 8) & 255, f);
        fputc(p & 255, f);
      }
      fclose(f);
    }
    if (!same) return ::testing::AssertionFailure() << name << ": " << difference;
    return ::testing::AssertionSuccess();
  }

  static std::string Compare(const Screenshot& shot, const host::IndexedImage& snapshot,
                             int cellWidth, int cellHeight) {
    int textWidth = shot.width / cellWidth * cellWidth;
    int textHeight = (shot.height / cellHeight - 1) * cellHeight;
    host::PictureArea area =
        host::FitPicture(std::min(textWidth, 1000), std::min(textHeight, 1000), false);
    if (area.width > shot.width || area.height > shot.height) return "window too small";
    // The image ends where the terminal's background begins.
    if (shot.At(area.width - 1, area.height - 1) == kBackground) return "the image is smaller";
    if (area.width < shot.width && shot.At(area.width, area.height / 2) != kBackground) {
      return "the image is wider than " + std::to_string(area.width);
    }
    if (shot.At(area.width / 2, area.height) != kBackground) {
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

 private:
  XSession x_;
  TempDir dir_;
  pid_t xterm_ = -1;
  WindowGeometry window_;
  int cellWidth_ = 1, cellHeight_ = 1;
};

}  // namespace

TEST(XtermSixel, ShowsTheWholeScreenStepsFollowsAResizeAndGivesTheScreenBack) {
  if (access(kXterm, X_OK) != 0) GTEST_SKIP() << "xterm is not installed";
  if (access("/usr/bin/Xvfb", X_OK) != 0) GTEST_SKIP() << "Xvfb is not installed";
  ViewerInXterm viewer;
  ASSERT_TRUE(viewer.Started());
  // The earlier line as xterm shows it, once drawn and steady.
  Screenshot before;
  ASSERT_TRUE(WaitFor([&] {
    before = viewer.Shot();
    bool drawn = false;
    for (int x = 0; x < before.width && !drawn; ++x) drawn = before.At(x, 5) != kBackground;
    window_testing::Pause(100);
    return drawn && viewer.Shot().pixels == before.pixels;
  }));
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
  viewer.x().Resize(viewer.window(), before.width, before.height);
  ASSERT_TRUE(viewer.ShowsSnapshot(23));
  viewer.x().Press("Escape");
  ASSERT_TRUE(WaitFor([&] { return Exists(viewer.dir() / "exit-code"); }));
  EXPECT_EQ(ReadBytes(viewer.dir() / "exit-code"), "0\n");
  // The main screen as it was, the earlier line on it, no image left over.
  Screenshot after;
  bool same = WaitFor([&] {
    after = viewer.Shot();
    return after.pixels == before.pixels;
  });
  int differing = 0;
  for (size_t i = 0; i < after.pixels.size() && i < before.pixels.size(); ++i) {
    differing += after.pixels[i] != before.pixels[i];
  }
  EXPECT_TRUE(same) << "the screen after differs from the screen before: " << after.width << "x"
                    << after.height << " against " << before.width << "x" << before.height << ", "
                    << differing << " pixels";
}
