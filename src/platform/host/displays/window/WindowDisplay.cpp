// The machine's screen in a desktop window (SDL2), and its keys from there.
//
// Nothing runs between keys: the window is drawn when the screen changed or
// the window was exposed or resized, and a wait for a key sleeps until the
// window system or a SIGINT wakes it.
//
// On X the wait sleeps in poll() on the X connection itself, never in SDL's
// own blocking wait. That wait makes SDL send itself a wake-up message from
// a second X connection for every event it queues; destroying the window
// right after a key can then race that message and end the process with an
// X error (BadWindow) instead of its own exit code. Without SDL's wait no
// such message is ever sent, so closing the window is always safe. Elsewhere
// (Wayland) SDL's wait is used, with a helper thread that turns SIGINT into
// an SDL event.
//
// Built as the module scfview-window.so, the one part of the program that
// links SDL2 and X11; scfview loads it only when the window display is used.
#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Palette.h"
#include "platform/host/displays/Display.h"
#include "platform/host/displays/window/WindowKeys.h"
#include "platform/host/displays/window/WindowModule.h"
#include "platform/host/displays/window/WindowPicture.h"
#include "platform/host/displays/window/WindowX11.h"

namespace host {
namespace {

constexpr char kStopWatcher = 'q';

// Copies the rows of from that differ into to, and the place last drawn;
// true if anything differed. Rows alike are not written.
bool CopyChangedRows(GraphicsScreen& to, const GraphicsScreen& from) {
  bool changed = false;
  for (int y = 0; y < kScreenHeight; ++y) {
    if (std::memcmp(to.pixels[y], from.pixels[y], kScreenWidth) != 0) {
      std::memcpy(to.pixels[y], from.pixels[y], kScreenWidth);
      changed = true;
    }
  }
  if (std::memcmp(&to.lastDrawn, &from.lastDrawn, sizeof to.lastDrawn) != 0) {
    to.lastDrawn = from.lastDrawn;
    changed = true;
  }
  return changed;
}

class WindowDisplay final : public Display {
 public:
  explicit WindowDisplay(const WindowOptions& options)
      : scale_(options.scale),
        square_(options.squareAspect),
        fullscreen_(options.fullscreen),
        connectionLost_(options.connectionLost) {}
  ~WindowDisplay() override { CloseGraphics(); }

  bool OpenGraphics(const GraphicsScreen& screen) override {
    if (window_ != nullptr) return true;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // SIGINT is the machine's Ctrl-Break
    // Without a display server SDL would fall back to its invisible
    // "offscreen" driver and the program would wait for keys nobody can give.
    if (std::getenv("SDL_VIDEODRIVER") == nullptr) SDL_SetHint(SDL_HINT_VIDEODRIVER, RealDrivers());
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");  // the close button is one Escape
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");    // waiting for a key is idle
    OnXConnectionLost(connectionLost_);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
      Complain(("no window system at " + SessionNamed()).c_str());
      return false;
    }
    sdlStarted_ = true;
    // On X, draw through X itself: SDL's default there is an OpenGL texture,
    // for which it loads the GL drivers and replaces the window it just made.
    if (std::strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0) {
      SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    int width = 0, height = 0;
    InitialWindowSize(scale_, square_, width, height);
    Uint32 flags = SDL_WINDOW_RESIZABLE | (fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    window_ = SDL_CreateWindow("scfview", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width,
                               height, flags);
    OnXConnectionLost(connectionLost_);  // in case SDL put its own in
    if (window_ == nullptr || !StartWaking()) {
      Complain("cannot open the window");
      CloseGraphics();
      return false;
    }
    SDL_StartTextInput();
    // Nothing is drawn before the first Present: the screen is still being
    // drawn, and a black picture first would only cost time.
    if (!shown_) shown_.reset(static_cast<GraphicsScreen*>(std::calloc(1, sizeof(GraphicsScreen))));
    if (!shown_) {
      Complain("cannot open the window");
      CloseGraphics();
      return false;
    }
    CopyChangedRows(*shown_, screen);
    presented_ = false;
    stale_ = true;
    Refresh();
    return true;
  }

  void CloseGraphics() override {
    if (!sdlStarted_) return;
    StopWaking();
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    window_ = nullptr;
    SDL_Quit();
    sdlStarted_ = false;
    keys_.clear();
  }

  void Present(const GraphicsScreen& screen) override {
    if (window_ == nullptr) return;
    if (CopyChangedRows(*shown_, screen) || !presented_) stale_ = true;
    presented_ = true;
    Refresh();
  }

  KeyEvent WaitKey() override {
    if (window_ == nullptr) return BreakKey();  // no window, no keyboard
    for (;;) {
      Refresh();
      if (BreakRequested()) return BreakKey();
      if (!keys_.empty()) {
        KeyEvent key = keys_.front();
        keys_.pop_front();
        return key;
      }
      Sleep();
    }
  }

  void Shutdown() override { CloseGraphics(); }

  // From the machine's SIGINT handler, on whichever thread it ran: wakes
  // the sleeping wait.
  void OnBreak() override {
    Display::OnBreak();
    int saved = errno;
    if (int fd = wakeFd_; fd >= 0) {
      char byte = 'i';
      ssize_t ignored = ::write(fd, &byte, 1);
      (void)ignored;
    }
    errno = saved;
  }

 private:
  // The window systems the session names; X alone when it names none, so
  // that the failure says just that.
  static const char* RealDrivers() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    bool onX = x11 != nullptr && *x11 != 0;
    bool onWayland = wayland != nullptr && *wayland != 0;
    if (onWayland && !onX) return "wayland";
    return onWayland ? "x11,wayland" : "x11";
  }

  // The display the session names, for messages.
  static std::string SessionNamed() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    std::string named;
    if (x11 != nullptr && *x11 != 0) named = std::string("DISPLAY=") + x11;
    if (wayland != nullptr && *wayland != 0) {
      named += (named.empty() ? "" : ", ") + std::string("WAYLAND_DISPLAY=") + wayland;
    }
    return named.empty() ? "no DISPLAY or WAYLAND_DISPLAY" : named;
  }

  static void Complain(const char* what) {
    std::fprintf(stderr, "scfview: window: %s: %s\n", what, SDL_GetError());
  }

  // Takes every event that has come, then redraws if needed. Drawing talks
  // to the window system, which may bring more events: look again after it.
  void Refresh() {
    for (;;) {
      SDL_Event event;
      while (SDL_PollEvent(&event)) Handle(event);
      if (!stale_ || !presented_) return;
      Draw();
    }
  }

  void Handle(const SDL_Event& event) {
    switch (event.type) {
      case SDL_KEYDOWN: {
        keyModifiers_ = event.key.keysym.mod;
        WindowInput input = TranslateKeyDown(event.key.keysym.sym, event.key.keysym.mod);
        if (input.kind == WindowInput::Kind::Key) keys_.push_back(input.key);
        // Holding F11 switches once, not back and forth.
        if (input.kind == WindowInput::Kind::ToggleFullscreen && !event.key.repeat) {
          ToggleFullscreen();
        }
        break;
      }
      case SDL_TEXTINPUT: {
        // The modifiers of the key press that typed the text, not of now.
        std::vector<KeyEvent> typed;
        TranslateText(event.text.text, keyModifiers_, typed);
        keys_.insert(keys_.end(), typed.begin(), typed.end());
        break;
      }
      case SDL_WINDOWEVENT:
        switch (event.window.event) {
          case SDL_WINDOWEVENT_CLOSE:
            keys_.push_back(CharacterKey(27));
            break;
          case SDL_WINDOWEVENT_EXPOSED:
          case SDL_WINDOWEVENT_SHOWN:
          case SDL_WINDOWEVENT_SIZE_CHANGED:
          case SDL_WINDOWEVENT_RESTORED:
            stale_ = true;
            break;
          default:
            break;
        }
        break;
      case SDL_QUIT:  // asked to quit from outside the window: as its close button
        keys_.push_back(CharacterKey(27));
        break;
      default:
        break;
    }
  }

  void ToggleFullscreen() {
    bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    stale_ = true;
  }

  void Draw() {
    stale_ = false;
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr) return;  // e.g. minimised: drawn again when shown
    PictureArea area = FitPicture(surface->w, surface->h, square_);
    if (surface->format->BytesPerPixel == 4) {
      DrawInto(surface, area);
    } else {  // a 16- or 24-bit screen: draw at 32 bits and let SDL convert
      SDL_Surface* full =
          SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_XRGB8888);
      if (full == nullptr) return;
      DrawInto(full, area);
      SDL_BlitSurface(full, nullptr, surface, nullptr);
      SDL_FreeSurface(full);
    }
    SDL_UpdateWindowSurface(window_);
  }

  void DrawInto(SDL_Surface* surface, PictureArea area) {
    uint32_t palette[16];
    for (int i = 0; i < 16; ++i) {
      palette[i] = SDL_MapRGB(surface->format, static_cast<Uint8>(kDefaultPalette[i] >> 16),
                              static_cast<Uint8>(kDefaultPalette[i] >> 8),
                              static_cast<Uint8>(kDefaultPalette[i]));
    }
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    DrawPicture(*shown_, palette, static_cast<uint32_t*>(surface->pixels), surface->pitch,
                surface->w, surface->h, area);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  }

  // Sleeps until the window system or a SIGINT has something.
  void Sleep() {
    if (!onX_) {
      SDL_Event event;
      if (SDL_WaitEvent(&event)) Handle(event);
      return;
    }
    if (XEventsWaiting(x_)) return;
    pollfd fds[2] = {{x_.fd, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
    if (poll(fds, 2, -1) <= 0) return;  // EINTR: the caller looks for a break
    char bytes[64];
    if (fds[1].revents & POLLIN) {
      while (::read(wakeRead_, bytes, sizeof bytes) > 0) {
      }
    }
  }

  bool StartWaking() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return false;
    wakeRead_ = fds[0];
    wakeWrite_ = fds[1];
    wakeFd_ = wakeWrite_;
    onX_ = FindXConnection(window_, x_);
    if (!onX_) {
      wakeEvent_ = SDL_RegisterEvents(1);
      // Started with every signal blocked, so that signals go to the
      // program's own thread, which may hold them (a snapshot taking its
      // name) and whose handlers expect to run there.
      sigset_t all, before;
      sigfillset(&all);
      pthread_sigmask(SIG_BLOCK, &all, &before);
      watcher_ = std::thread([this] { Watch(); });
      pthread_sigmask(SIG_SETMASK, &before, nullptr);
    }
    return true;
  }

  void StopWaking() {
    if (wakeWrite_ < 0) return;
    wakeFd_ = -1;
    if (watcher_.joinable()) {
      char stop = kStopWatcher;
      ssize_t ignored = ::write(wakeWrite_, &stop, 1);
      (void)ignored;
      watcher_.join();
    }
    ::close(wakeRead_);
    ::close(wakeWrite_);
    wakeRead_ = wakeWrite_ = -1;
    onX_ = false;
  }

  // The helper thread off X: each SIGINT becomes an event that ends SDL's wait.
  void Watch() {
    for (;;) {
      pollfd fd = {wakeRead_, POLLIN, 0};
      if (poll(&fd, 1, -1) < 0 && errno != EINTR) return;
      char byte = 0;
      while (::read(wakeRead_, &byte, 1) == 1) {
        if (byte == kStopWatcher) return;
        SDL_Event event{};
        event.type = wakeEvent_;
        SDL_PushEvent(&event);
      }
    }
  }

  const int scale_;
  const bool square_;
  const bool fullscreen_;
  void (*const connectionLost_)();
  bool sdlStarted_ = false;
  SDL_Window* window_ = nullptr;
  // What the window shows, for redrawing it: calloc's fresh zero pages,
  // written only where a row was ever drawn on (CopyChangedRows), so that
  // the black rest costs no memory.
  struct FreeScreen {
    void operator()(GraphicsScreen* screen) const { std::free(screen); }
  };
  std::unique_ptr<GraphicsScreen, FreeScreen> shown_;
  bool stale_ = false;      // the window needs drawing
  bool presented_ = false;  // the program has shown its picture once
  std::deque<KeyEvent> keys_;
  uint16_t keyModifiers_ = 0;
  bool onX_ = false;
  XConnection x_;
  int wakeRead_ = -1;
  int wakeWrite_ = -1;
  volatile std::sig_atomic_t wakeFd_ = -1;  // wakeWrite_, for OnBreak
  Uint32 wakeEvent_ = 0;
  std::thread watcher_;
};

}  // namespace

}  // namespace host

namespace {

host::Display* MakeWindowDisplay(const host::WindowOptions& options) {
  return new host::WindowDisplay(options);
}

constexpr host::WindowModuleFunctions kFunctions = {host::kWindowModuleInterface,
                                                    MakeWindowDisplay};

}  // namespace

extern "C" __attribute__((visibility("default"))) const host::WindowModuleFunctions*
scfview_window_functions() {
  return &kFunctions;
}
