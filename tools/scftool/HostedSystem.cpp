#include "HostedSystem.h"

#include <cstring>
#include <memory>

#include "app/CaptureBox.h"
#include "app/Globals.h"
#include "app/Program.h"
#include "platform/Graph.h"
#include "platform/System.h"
#include "platform/host/displays/Display.h"
#include "platform/host/pc/MachineState.h"
#include "platform/host/run/InProcess.h"
#include "sprite/LoadSprite.h"

namespace scftool {
namespace {

// Shows nothing and keeps what the program writes, for the outcome.
class CaptureDisplay final : public host::Display {
 public:
  explicit CaptureDisplay(std::string& output) : output_(output) {}
  bool OpenGraphics(const host::GraphicsScreen&) override { return true; }
  void CloseGraphics() override {}
  void Present(const host::GraphicsScreen&) override {}
  host::KeyEvent WaitKey() override { return host::BreakKey(); }
  void WriteOutput(const char* bytes, size_t count) override { output_.append(bytes, count); }

 private:
  std::string& output_;
};

std::string g_output;

// Each run on a fresh machine that shows nothing and keeps what the program
// writes. The machine reads Ctrl+C as Ctrl-Break only for a program that is
// the whole process; the tool just stops.
host::RunOutcome Run(void (*body)()) {
  g_output.clear();
  return host::RunInProcess(host::Settings{}, std::make_unique<CaptureDisplay>(g_output), body);
}

std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

// The loader appends ".SCF" to a name without a "."; "./" keeps the path
// as it is and names the same file.
std::string WithDot(const std::string& path) {
  if (path.find('.') != std::string::npos) return path;
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? "./" + path
                                    : path.substr(0, slash + 1) + "./" + path.substr(slash + 1);
}

PString ToPString(const std::string& text) {
  PString s{};
  s.Length = static_cast<uint8_t>(text.size());
  std::memcpy(s.Chars, text.data(), text.size());
  return s;
}

// Filled by the system's code; kept out of the frame that longjmp returns to.
SpriteRecord g_loaded;
PString g_fileName;
PString g_spriteName;

}  // namespace

LoadOutcome LoadAsViewer(const std::string& path, const std::string& spriteName) {
  LoadOutcome outcome;
  std::string file = WithDot(path);
  if (file.size() > 255 || spriteName.size() > 255) {
    outcome.exitCode = 1;
    outcome.message = "names of more than 255 bytes do not reach the loader";
    return outcome;
  }
  g_fileName = ToPString(file);
  g_spriteName = ToPString(spriteName);
  host::RunOutcome run = Run([] { LoadSprite(g_fileName, g_spriteName, g_loaded); });
  if (run.ended) {
    outcome.exitCode = run.exitCode;
    outcome.message = Trimmed(g_output);
  } else {
    outcome.loaded = true;
    outcome.record = g_loaded;
  }
  return outcome;
}

FrameSet BuildFrameSet(const SpriteRecord& record) {
  FrameSet set;
  g_loaded = record;
  host::RunOutcome run = Run([] {
    StartUp();
    BuildFramesFrom(g_loaded);
  });
  if (run.ended) {
    set.message = Trimmed(g_output);
    if (set.message.empty()) set.message = "the frames could not be built";
    return set;
  }
  set.built = true;
  const host::GraphicsScreen& screen = host::TheMachine().graphics;
  for (int k = 1; k <= MaxFrames; ++k) {
    PutImage(CaptureLeft, CaptureTop, Frames[k], CopyPut);
    host::IndexedImage& frame = set.frames[static_cast<size_t>(k - 1)];
    frame.width = CaptureRight - CaptureLeft + 1;
    frame.height = CaptureBottom - CaptureTop + 1;
    frame.pixels.reserve(static_cast<size_t>(frame.width) * frame.height);
    for (int y = CaptureTop; y <= CaptureBottom; ++y) {
      const uint8_t* row = screen.pixels[y];
      frame.pixels.insert(frame.pixels.end(), row + CaptureLeft, row + CaptureRight + 1);
    }
  }
  return set;
}

}  // namespace scftool
