// The window display's table entry: its settings, and its module loaded
// when the display is first wanted. SCFVIEW_WINDOW_MODULE_BUILT is set by
// this folder's CMakeLists.txt: 1 where the build made scfview-window.so.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/host/displays/DisplayTable.h"
#include "platform/host/displays/window/WindowModule.h"
#include "platform/host/pc/MachineState.h"
#include "platform/host/run/Modules.h"

namespace host {
namespace {

constexpr char kModuleFile[] = "scfview-window.so";

constexpr const char* kOffOn[] = {"0", "1"};
const SettingRow kScaleSetting = {
    .name = "SCFVIEW_SCALE", .kind = SettingKind::Number, .low = 1, .high = 8, .fallback = "2"};
const SettingRow kFullscreenSetting = {
    .name = "SCFVIEW_FULLSCREEN", .kind = SettingKind::Word, .words = kOffOn, .fallback = "0"};
const SettingRow* const kSettings[] = {&kScaleSetting, &kAspectSetting, &kFullscreenSetting,
                                       nullptr};

// The module's table; nullptr with the reason when it cannot be had, also
// when it is from another build: then there is no window display.
const WindowModuleFunctions* LoadedModule(std::string& why) {
  return ModuleTable<WindowModuleFunctions>(kModuleFile, "scfview_window_functions",
                                            kWindowModuleInterface, why);
}

// The window display without its module: the graphics mode cannot start,
// as without a display server.
class UnavailableWindow final : public Display {
 public:
  explicit UnavailableWindow(std::string why) : why_(std::move(why)) {}
  bool OpenGraphics(const GraphicsScreen&) override {
    std::fprintf(stderr, "scfview: window: %s\n", why_.c_str());
    return false;
  }
  void CloseGraphics() override {}
  void Present(const GraphicsScreen&) override {}
  KeyEvent WaitKey() override { return BreakKey(); }

 private:
  std::string why_;
};

bool GraphicalSession() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 && *x11) || (wayland && *wayland);
}

bool CanRunHere() {
  std::string why;
  return GraphicalSession() && LoadedModule(why) != nullptr;
}

// Xlib's own ending would run the process's destructors, and SDL's teardown
// then waits for ever on the dead connection: end at once instead.
[[noreturn]] void ConnectionLost() {
  std::fputs("scfview: window: the connection to the X server was lost\n", stderr);
  EndAbandoningDisplay(1, true);
}

std::unique_ptr<Display> Create(const SettingValues& settings) {
  WindowOptions options{settings.Get(kScaleSetting), settings.Get(kAspectSetting) == kAspectSquare,
                        settings.Get(kFullscreenSetting) == 1, ConnectionLost};
  std::string why;
  const WindowModuleFunctions* module = LoadedModule(why);
  if (module == nullptr) return std::make_unique<UnavailableWindow>(why);
  return std::unique_ptr<Display>(module->makeDisplay(options));
}

}  // namespace

extern const DisplayEntry kWindowDisplay = {"window",
                                            "a desktop window (SDL2), in a graphical session",
                                            SCFVIEW_WINDOW_MODULE_BUILT != 0,
                                            kSettings,
                                            CanRunHere,
                                            Create};

}  // namespace host
