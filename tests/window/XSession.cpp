/*
 * Runs a private Xvfb server and drives a viewer process on it from outside, through Xlib requests
 * and faked input, then compares what is on screen with a snapshot. A test first builds an
 * XSession and checks ok(), since the drawing and input methods use display_ unchecked. FindViewer
 * then fills a WindowGeometry, which pointing, resizing, closing and capturing take as their
 * target. ViewerProcess gets the display name through its environment and hands its output back as
 * files. Waiting is done by polling against a deadline, so a hung process or a missing window ends
 * in a failure value.
 */
#include "XSession.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/core/Palette.h"
#include "platform/host/pc/Screen.h"
#include "support/Files.h"
#include "support/Spawn.h"

namespace window_testing {
namespace {

// Windows come and go while the tests look at them: an X error about one
// that is gone is no failure of the test.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// The steady clock keeps deadlines right when the wall clock is set during a test. The value has
// no meaning as a date; only differences count.
long long NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Returns -1 without starting anything if either output file can't be opened. Both files are
// emptied first, so they hold this run's output alone.
pid_t Spawn(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
            const std::string& folder, const std::string& outPath, const std::string& errPath) {
  int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = -1;
  if (out >= 0 && err >= 0) {
    pid = testing_support::Spawn(argv, testing_support::EnvironmentStrings(env),
                                 {.out = out, .err = err}, folder);
  }
  // The parent's descriptors are of no use once the child has its own, and would pile up over many
  // tests.
  if (out >= 0) close(out);
  if (err >= 0) close(err);
  return pid;
}

// Polls with WNOHANG, because waitpid has no timeout of its own. The pid must be that of one child
// of this process, not yet reaped. A child that ended by a signal gives -1, just like a timeout,
// so callers can't tell the two apart.
int WaitFor(pid_t pid, int timeoutMs) {
  long long deadline = NowMs() + timeoutMs;
  for (;;) {
    int status = 0;
    pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (done < 0) return -1;
    // The check comes after a first look at the child, so even a timeout of 0 collects the code of
    // one that has already ended.
    if (NowMs() > deadline) {
      kill(pid, SIGKILL);
      // This wait blocks, but SIGKILL can't be ignored, so it ends soon. Without it the child
      // would stay a zombie.
      waitpid(pid, &status, 0);
      return -1;
    }
    Pause(5);
  }
}

XSession::XSession() {
  int fds[2];
  if (pipe(fds) != 0) return;
  std::string out = "/dev/null";
  // The server writes the display number it took to the descriptor.
  std::vector<std::string> argv = {"/usr/bin/Xvfb", "-displayfd", std::to_string(fds[1]),
                                   "-noreset",      "-nolisten",  "tcp",
                                   "-screen",       "0",          "1920x1200x24"};
  server_ = testing_support::Spawn(argv, testing_support::CurrentEnvironment(), {.keep = fds[1]});
  // With the parent's writing end closed, a server that dies early hangs up the pipe, and the loop
  // below ends at once instead of at the deadline.
  close(fds[1]);
  std::string number;
  long long deadline = NowMs() + 30000;
  while (NowMs() < deadline) {
    pollfd fd = {fds[0], POLLIN, 0};
    // An interrupted poll leaves revents at 0, so the next check starts another round. The 200 ms
    // limit lets the loop see its deadline when nothing is written.
    if (poll(&fd, 1, 200) < 0 && errno != EINTR) break;
    char c;
    if (!(fd.revents & (POLLIN | POLLHUP))) continue;
    // One byte at a time up to the newline: "9", "9", "\n" gives number "99" and name_ ":99". End
    // of file also stops here; with no digits read, display_ stays null and ok() is false.
    if (read(fds[0], &c, 1) != 1 || c == '\n') break;
    number += c;
  }
  close(fds[0]);
  if (number.empty()) return;
  name_ = ":" + number;
  // The handler holds for the whole process, not just this display. Xlib's default one would print
  // the error and exit the test.
  XSetErrorHandler(IgnoreXError);
  display_ = XOpenDisplay(name_.c_str());
}

XSession::~XSession() {
  if (display_ != nullptr) XCloseDisplay(display_);
  if (server_ > 0) {
    kill(server_, SIGTERM);
    // A server still held by StopServer can't act on SIGTERM, so ContinueServer has to come first;
    // otherwise this waits the full ten seconds and then kills it.
    if (WaitFor(server_, 10000) < 0) {
      std::fprintf(stderr, "Xvfb %s did not stop on SIGTERM\n", name_.c_str());
    }
  }
}

void XSession::KillServer() {
  // A lost connection goes to Xlib's I/O error handling, which ends the process and which
  // IgnoreXError doesn't cover. Closing before the kill avoids that. Afterwards ok() is false,
  // while name() still gives the old display.
  if (display_ != nullptr) XCloseDisplay(display_);
  display_ = nullptr;
  if (server_ <= 0) return;
  kill(server_, SIGKILL);
  WaitFor(server_, 10000);
  // Keeps the destructor and the stop and continue calls from signalling a pid that has been
  // reaped and may be in use again.
  server_ = -1;
  // What a server that ends by itself removes.
  std::string number = name_.substr(1);
  unlink(("/tmp/.X" + number + "-lock").c_str());
  unlink(("/tmp/.X11-unix/X" + number).c_str());
}

// Until ContinueServer, a call here that waits for a reply, XSync included, blocks with the
// server.
void XSession::StopServer() {
  if (server_ > 0) kill(server_, SIGSTOP);
}

void XSession::ContinueServer() {
  if (server_ > 0) kill(server_, SIGCONT);
}

int XSession::screenWidth() const { return DisplayWidth(display_, DefaultScreen(display_)); }
int XSession::screenHeight() const { return DisplayHeight(display_, DefaultScreen(display_)); }

// The size is written even when the window isn't viewable and the result is false. A window that
// has gone leaves geometry untouched.
bool XSession::Geometry(unsigned long window, WindowGeometry& geometry) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display_, window, &attributes)) return false;
  geometry.id = window;
  geometry.width = attributes.width;
  geometry.height = attributes.height;
  return attributes.map_state == IsViewable;
}

namespace {

// WM_NAME, or the UTF-8 _NET_WM_NAME of a client that sets that alone.
std::string TitleOf(Display* display, Window window) {
  std::string name;
  char* title = nullptr;
  if (XFetchName(display, window, &title) && title != nullptr) {
    name = title;
    XFree(title);
    return name;
  }
  Atom type = 0;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* bytes = nullptr;
  // The length 256 counts 32-bit units, so up to 1024 bytes of title are read.
  if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), 0, 256,
                         False, XInternAtom(display, "UTF8_STRING", False), &type, &format, &items,
                         &after, &bytes) == Success &&
      bytes != nullptr) {
    if (format == 8) name.assign(reinterpret_cast<char*>(bytes), items);
    XFree(bytes);
  }
  return name;
}

}  // namespace

bool XSession::FindViewer(WindowGeometry& window, int timeoutMs, const std::string& wanted) {
  long long deadline = NowMs() + timeoutMs;
  while (NowMs() < deadline) {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count)) {
      bool found = false;
      for (unsigned i = 0; i < count && !found; ++i) {
        // The title is tested first, so window is filled only from a match. A match that isn't
        // mapped yet fails in Geometry, and the next round looks again. Only direct children of
        // the root are searched, which is where top-level windows stay without a window manager to
        // reparent them.
        found = TitleOf(display_, children[i]) == wanted && Geometry(children[i], window);
      }
      if (children != nullptr) XFree(children);
      if (found) return true;
    }
    Pause(20);
  }
  return false;
}

void XSession::PointInto(const WindowGeometry& window, int x, int y) {
  // Each axis falls back to the centre by itself: x = -1 in a window 1280 wide gives 640, whatever
  // y is. The XSync makes sure the server has moved the pointer before a key follows.
  XWarpPointer(display_, 0, window.id, 0, 0, 0, 0, x < 0 ? window.width / 2 : x,
               y < 0 ? window.height / 2 : y);
  XSync(display_, False);
}

// Modifiers go down in the order given and come up in reverse, so they enclose the key. A keycode
// carries no shift level: "M" presses the same key as "m" unless "Shift_L" is held.
void XSession::Press(const std::string& key, const std::vector<std::string>& held) {
  auto code = [&](const std::string& name) {
    return XKeysymToKeycode(display_, XStringToKeysym(name.c_str()));
  };
  for (const auto& h : held) XTestFakeKeyEvent(display_, code(h), True, 0);
  XTestFakeKeyEvent(display_, code(key), True, 0);
  XTestFakeKeyEvent(display_, code(key), False, 0);
  for (auto h = held.rbegin(); h != held.rend(); ++h)
    XTestFakeKeyEvent(display_, code(*h), False, 0);
  XSync(display_, False);
}

void XSession::Hold(const std::string& key, int holdMs, int repeatMs) {
  auto interval = static_cast<unsigned>(repeatMs);
  XkbSetAutoRepeatRate(display_, XkbUseCoreKbd, interval, interval);
  KeyCode code = XKeysymToKeycode(display_, XStringToKeysym(key.c_str()));
  XTestFakeKeyEvent(display_, code, True, 0);
  // Sends the press off before the pause. Left in Xlib's buffer, it would reach the server
  // together with the release, and nothing would repeat.
  XSync(display_, False);
  Pause(holdMs);
  XTestFakeKeyEvent(display_, code, False, 0);
  XSync(display_, False);
}

void XSession::AskToClose(const WindowGeometry& window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window.id;
  event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the message goes to the client that created the window. That client
  // decides what to do, so the window may still be there on return.
  XSendEvent(display_, window.id, False, NoEventMask, &event);
  XSync(display_, False);
}

void XSession::Resize(const WindowGeometry& window, int width, int height) {
  XResizeWindow(display_, window.id, static_cast<unsigned>(width), static_cast<unsigned>(height));
  // Waits for the server, not for the client's redraw. The caller's WindowGeometry keeps the old
  // size until Geometry or FindViewer fills it again.
  XSync(display_, False);
}

bool XSession::Capture(const WindowGeometry& window, Screenshot& shot) {
  // The size comes from the caller's geometry. If the window has since shrunk or been unmapped,
  // the server refuses the request, the result is null and shot stays as it was.
  XImage* image = XGetImage(display_, window.id, 0, 0, static_cast<unsigned>(window.width),
                            static_cast<unsigned>(window.height), AllPlanes, ZPixmap);
  if (image == nullptr) return false;
  shot.width = window.width;
  shot.height = window.height;
  shot.pixels.resize(static_cast<size_t>(shot.width) * shot.height);
  // A 24-bit TrueColor screen: red, green and blue are the masks' bytes.
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      // For p = 0xAA5500 the three parts are 0xAA, 0x55 and 0x00, put together again as 0xAA5500.
      unsigned long p = XGetPixel(image, x, y);
      uint32_t r = static_cast<uint32_t>((p & image->red_mask) >> 16) & 0xFF;
      uint32_t g = static_cast<uint32_t>((p & image->green_mask) >> 8) & 0xFF;
      uint32_t b = static_cast<uint32_t>(p & image->blue_mask) & 0xFF;
      shot.pixels[static_cast<size_t>(y) * shot.width + x] = (r << 16) | (g << 8) | b;
    }
  }
  XDestroyImage(image);
  return true;
}

void XSession::ListenAsWindowManager() {
  // Clients send their window manager requests as events to the root window, and this mask lets
  // them arrive here. The server keeps nothing for late listeners, so call this before the viewer
  // makes its request.
  XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
  XSync(display_, False);
}

int XSession::NextFullscreenRequest(int timeoutMs) {
  Atom state = XInternAtom(display_, "_NET_WM_STATE", False);
  Atom fullscreen = XInternAtom(display_, "_NET_WM_STATE_FULLSCREEN", False);
  long long deadline = NowMs() + timeoutMs;
  while (NowMs() < deadline) {
    // XPending keeps XNextEvent from blocking past the deadline. Other events are dropped on the
    // way; later ones stay queued for the next call, so requests come out in order.
    while (XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      if (event.type == ClientMessage && event.xclient.message_type == state &&
          static_cast<Atom>(event.xclient.data.l[1]) == fullscreen) {
        return event.xclient.data.l[0] == 1 ? 1 : 0;
      }
    }
    Pause(10);
  }
  return -1;
}

ViewerProcess::ViewerProcess(const XSession& x, const std::string& folder,
                             const std::map<std::string, std::string>& env)
    : folder_(folder) {
  std::map<std::string, std::string> all = {{"PATH", "/usr/bin:/bin"},
                                            {"DISPLAY", x.name()},
                                            {"SCFVIEW_DISPLAY", "window"},
                                            {"SCFVIEW_SNAPSHOT", folder + "/snap"}};
  for (const char* keep : {"TMPDIR", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
    // Only variables that are set are passed on, since an empty value could differ from none.
    if (const char* v = std::getenv(keep)) all[keep] = v;
  }
  // Under the sanitizers: the X, D-Bus and SDL libraries keep blocks they
  // never free (some in libraries SDL has unloaded again, so they cannot be
  // suppressed by name). The program's own code runs leak-checked in the
  // headless tests.
  all["ASAN_OPTIONS"] =
      (all.count("ASAN_OPTIONS") ? all["ASAN_OPTIONS"] + ":" : "") + "detect_leaks=0";
  // Comes last so that a test's own values win. An ASAN_OPTIONS given here replaces the whole
  // string built above, detect_leaks=0 included.
  for (const auto& [k, v] : env) all[k] = v;
  pid_ = Spawn({SCFVIEW_BINARY}, all, folder, folder + "/out.txt", folder + "/err.txt");
}

ViewerProcess::~ViewerProcess() {
  // With no time allowed, a viewer still running is killed within a few milliseconds.
  if (pid_ > 0) WaitFor(pid_, 0);
}

int ViewerProcess::Wait(int timeoutMs) {
  int code = WaitFor(pid_, timeoutMs);
  // The child is reaped by now, so the destructor must leave it alone.
  pid_ = -1;
  return code;
}

std::string ViewerProcess::out() const { return testing_support::ReadBytes(folder_ + "/out.txt"); }
std::string ViewerProcess::err() const { return testing_support::ReadBytes(folder_ + "/err.txt"); }

std::string ViewerProcess::SnapshotPath(int n) const {
  char name[32];
  // Padded to four digits: n = 7 gives "/snap/screen-0007.png", under the folder passed as
  // SCFVIEW_SNAPSHOT.
  std::snprintf(name, sizeof name, "/snap/screen-%04d.png", n);
  return folder_ + name;
}

bool ViewerProcess::WaitForSnapshot(int n, int timeoutMs) const {
  long long deadline = NowMs() + timeoutMs;
  while (NowMs() < deadline) {
    if (testing_support::Exists(SnapshotPath(n))) return true;
    Pause(10);
  }
  return false;
}

// The area must lie inside the shot, as At checks no bounds.
int CountMismatches(const Screenshot& shot, int areaX, int areaY, int areaWidth, int areaHeight,
                    const host::IndexedImage& snapshot, std::string* firstMismatches) {
  int mismatches = 0;
  for (int y = 0; y < host::kScreenHeight; ++y) {
    // Doubling keeps the half-pixel centre in whole numbers. With 350 rows shown 700 high, y = 0
    // gives 1 * 700 / 700 = 1 and y = 349 gives 699, still inside the area. At 350 high each row
    // maps to itself.
    int sy = areaY + static_cast<int>((2L * y + 1) * areaHeight / (2L * host::kScreenHeight));
    for (int x = 0; x < host::kScreenWidth; ++x) {
      int sx = areaX + static_cast<int>((2L * x + 1) * areaWidth / (2L * host::kScreenWidth));
      uint32_t want = kDefaultPalette[snapshot.pixels[static_cast<size_t>(y) * 640 + x] & 15];
      uint32_t got = shot.At(sx, sy);
      if (got == want) continue;
      // Text is appended, not replaced, and stops after five lines while the count goes on. The
      // coordinates printed are the snapshot's, not the window's.
      if (firstMismatches != nullptr && mismatches < 5) {
        char line[96];
        std::snprintf(line, sizeof line, "(%d,%d): %06X, wanted %06X\n", x, y, got, want);
        *firstMismatches += line;
      }
      ++mismatches;
    }
  }
  return mismatches;
}

}  // namespace window_testing
