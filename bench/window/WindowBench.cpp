// Time from start to the first frame on screen, and peak memory, of scfview
// in a window under Xvfb, each against the minimal SDL2 program. Prints the
// medians and their ratios.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "XSession.h"

using namespace window_testing;

namespace {

double NowMs() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// The top-level window with the title, or 0.
Window FindTitled(Display* display, const char* title) {
  Window root = 0, parent = 0, found = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return 0;
  for (unsigned i = 0; i < count && found == 0; ++i) {
    char* name = nullptr;
    if (XFetchName(display, children[i], &name) && name != nullptr) {
      if (std::string(name) == title) found = children[i];
      XFree(name);
    }
  }
  if (children != nullptr) XFree(children);
  return found;
}

bool PixelIsWhite(Display* display, Window window, int x, int y) {
  XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
  if (image == nullptr) return false;
  bool white = (XGetPixel(image, 0, 0) & 0xFFFFFF) == 0xFFFFFF;
  XDestroyImage(image);
  return white;
}

int IgnoreXError(Display*, XErrorEvent*) { return 0; }

struct Sample {
  double firstFrameMs = -1;
  long peakKb = 0;
};

// Starts the program, waits until the probe pixel of its window turns white,
// then ends it with SIGINT and reads its peak memory.
Sample Measure(const XSession& x, Display* display, const std::vector<std::string>& argv,
               const std::map<std::string, std::string>& env, const std::string& folder,
               const char* title, int probeX, int probeY) {
  Sample sample;
  double start = NowMs();
  pid_t pid = Spawn(argv, env, folder, "/dev/null", "/dev/null");
  while (NowMs() - start < 20000) {
    Window window = FindTitled(display, title);
    if (window != 0 && PixelIsWhite(display, window, probeX, probeY)) {
      sample.firstFrameMs = NowMs() - start;
      break;
    }
    usleep(500);
  }
  kill(pid, SIGINT);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  sample.peakKb = usage.ru_maxrss;
  (void)x;
  return sample;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  int runs = argc > 1 ? std::atoi(argv[1]) : 15;
  // The programs end on SIGINT: SDL turns it into a quit only where it is not
  // ignored, and a script's background job starts with it ignored.
  signal(SIGINT, SIG_DFL);
  XSession x;
  if (!x.ok()) {
    std::fprintf(stderr, "window_bench: Xvfb did not start\n");
    return 1;
  }
  XSetErrorHandler(IgnoreXError);
  Display* display = XOpenDisplay(x.name().c_str());
  std::string folder = std::filesystem::temp_directory_path() / "scfview-window-bench";
  std::filesystem::create_directories(folder);
  std::filesystem::copy_file(SCFVIEW_SOURCE_DIR "/examples/test.SCF", folder + "/test.SCF",
                             std::filesystem::copy_options::overwrite_existing);
  std::map<std::string, std::string> env = {{"PATH", "/usr/bin:/bin"}, {"DISPLAY", x.name()}};
  std::map<std::string, std::string> viewerEnv = env;
  viewerEnv["SCFVIEW_DISPLAY"] = "window";
  // The top-left pixel of the white outline round the box, (94, 94) on the
  // 640 x 350 screen, in the default 1280 x 960 window.
  const int outlineX = 94 * 2 + 1, outlineY = (2 * 94 + 1) * 960 / 700;
  std::vector<double> viewerMs, minimalMs, viewerKb, minimalKb;
  for (int i = 0; i < runs; ++i) {
    Sample v =
        Measure(x, display, {SCFVIEW_BINARY}, viewerEnv, folder, "scfview", outlineX, outlineY);
    Sample m = Measure(x, display, {MINIMAL_BINARY}, env, folder, "minimal", 640, 480);
    if (v.firstFrameMs < 0 || m.firstFrameMs < 0) {
      std::fprintf(stderr, "window_bench: a frame did not show within 20 s\n");
      return 1;
    }
    viewerMs.push_back(v.firstFrameMs);
    minimalMs.push_back(m.firstFrameMs);
    viewerKb.push_back(static_cast<double>(v.peakKb));
    minimalKb.push_back(static_cast<double>(m.peakKb));
  }
  XCloseDisplay(display);
  std::filesystem::remove_all(folder);
  double vt = Median(viewerMs), mt = Median(minimalMs);
  double vm = Median(viewerKb), mm = Median(minimalKb);
  std::printf("runs: %d each, medians, Xvfb %s\n", runs, x.name().c_str());
  std::printf("first frame:  scfview %.1f ms, minimal SDL2 %.1f ms, ratio %.2f\n", vt, mt, vt / mt);
  std::printf("peak memory:  scfview %.0f KiB, minimal SDL2 %.0f KiB, ratio %.2f\n", vm, mm,
              vm / mm);
  return 0;
}
