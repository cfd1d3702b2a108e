// The screen in a text terminal: the terminal held while the graphics mode
// is up (TerminalSession), asked what it can do (TerminalQuestions), shown in
// the output chosen from the answers (OutputChoice) by that output's drawer
// (BlocksDrawer, SixelDrawer, KittyDrawer), its keys read (TerminalInput).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/host/displays/DisplayTable.h"
#include "platform/host/displays/terminal/OutputChoice.h"
#include "platform/host/displays/terminal/TerminalDrawer.h"
#include "platform/host/displays/terminal/TerminalInput.h"
#include "platform/host/displays/terminal/TerminalSession.h"

namespace host {
namespace {

// What giving the terminal back takes for an output; before the output is
// known, every output's leavings.
std::string LeavingsOf(TerminalOutput output) {
  switch (output) {
    case TerminalOutput::Auto:
      return BlocksLeavings() + KittyLeavings();
    case TerminalOutput::Blocks:
      return BlocksLeavings();
    case TerminalOutput::Kitty:
      return KittyLeavings();
    case TerminalOutput::Sixel:
      break;
  }
  return "";
}

class TerminalDisplay final : public Display {
 public:
  TerminalDisplay(TerminalColours colours, TerminalOutput requested, bool squareAspect)
      : colours_(colours), requested_(requested), squareAspect_(squareAspect) {}
  ~TerminalDisplay() override { GiveBack(); }

  // Ending without this thread: the terminal's modes and screen back, by
  // the same fixed bytes the signal handlers use.
  void Abandon() override { GiveTerminalBack(); }

  bool OpenGraphics(const GraphicsScreen& screen) override {
    if (open_) return true;
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
      std::fprintf(stderr, "scfview: terminal: standard input and output are not both terminals\n");
      return false;
    }
    if (!TerminalCanAddressCursor()) {
      std::fprintf(stderr,
                   "scfview: terminal: TERM is \"%s\", a terminal that cannot move its cursor\n",
                   std::getenv("TERM") ? std::getenv("TERM") : "");
      return false;
    }
    const char* term = std::getenv("TERM");
    bool console = term != nullptr && std::strncmp(term, "linux", 5) == 0;
    bool multiplexer = InsideMultiplexer(std::getenv("TMUX"), std::getenv("STY"), term);
    bool asks = AsksTheTerminal(requested_, multiplexer, console);
    input_.Reset();
    TerminalOutput known =
        asks ? TerminalOutput::Auto : ChooseTerminalOutput(requested_, multiplexer, {});
    if (!TakeTerminal(console, LeavingsOf(known))) return false;
    open_ = true;
    screen_ = &screen;
    if (asks) input_.Ask();
    output_ = ChooseTerminalOutput(requested_, multiplexer, input_.answers());
    SetLeavings(LeavingsOf(output_));
    geometry_ = MeasureTerminal(TerminalSize(), input_.answers());
    drawer_ = MakeDrawer(output_);
    input_.OnMouse([this](const TerminalReply& mouse) { viewMoved_ |= drawer_->OnMouse(mouse); });
    return true;
  }

  void CloseGraphics() override { GiveBack(); }
  void Shutdown() override { GiveBack(); }

  void Present(const GraphicsScreen& screen) override {
    screen_ = &screen;
    if (drawer_) drawer_->Presented(screen.lastDrawn);
    Draw();
  }

  KeyEvent WaitKey() override {
    return input_.NextKey([this] {
      if (open_ && (ResizePending() || viewMoved_)) Draw();
    });
  }

  void WriteOutput(const char* bytes, size_t count) override {
    // Written to the alternate screen it would vanish with it.
    if (open_) {
      heldOutput_.append(bytes, count);
    } else {
      WriteToStandardOutput(bytes, count);
    }
  }

 private:
  std::unique_ptr<TerminalDrawer> MakeDrawer(TerminalOutput output) {
    switch (output) {
      case TerminalOutput::Sixel:
        return MakeSixelDrawer(squareAspect_, input_.answers());
      case TerminalOutput::Kitty:
        return MakeKittyDrawer(squareAspect_);
      default:
        return MakeBlocksDrawer(colours_, geometry_);
    }
  }

  // Brings the terminal up to date in one write; after a resize, all of it,
  // measured again: pixels in cells the terminal is asked for again, since
  // what the system says of them after a resize counts borders and slack.
  void Draw() {
    if (!open_ || screen_ == nullptr) return;
    std::string out;
    bool resized = TakeResized();
    if (resized && output_ != TerminalOutput::Blocks) input_.AskSizes();
    geometry_ = MeasureTerminal(TerminalSize(), input_.answers());
    viewMoved_ = false;
    drawer_->Draw(*screen_, geometry_, resized, out);
    if (!out.empty()) WriteToTerminal(out.data(), out.size());
  }

  void GiveBack() {
    if (!open_) return;
    open_ = false;
    input_.FinishAnswers();
    ReleaseTerminal();
    input_.DropKeys();
    std::string held;
    held.swap(heldOutput_);
    WriteToStandardOutput(held.data(), held.size());
  }

  TerminalColours colours_;
  TerminalOutput requested_;
  bool squareAspect_;
  bool open_ = false;
  const GraphicsScreen* screen_ = nullptr;
  TerminalInput input_{[this] { return BreakRequested(); }};
  TerminalOutput output_ = TerminalOutput::Blocks;
  TerminalGeometry geometry_;
  std::unique_ptr<TerminalDrawer> drawer_;
  bool viewMoved_ = false;
  std::string heldOutput_;
};

// Standard input and output are a terminal whose TERM it can drive.
bool CanRunHere() {
  return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO) && TerminalCanAddressCursor();
}

// How the screen is shown: pixels where the terminal says it has them. The
// words in the order of TerminalOutput.
constexpr const char* kOutputs[] = {"auto", "sixel", "kitty", "blocks"};
const SettingRow kOutputSetting = {
    .name = "SCFVIEW_TERMINAL", .kind = SettingKind::Word, .words = kOutputs, .fallback = "auto"};

std::unique_ptr<Display> Create(const SettingValues& settings) {
  return std::make_unique<TerminalDisplay>(
      ColoursFromColorterm(std::getenv("COLORTERM")),
      static_cast<TerminalOutput>(settings.Get(kOutputSetting)),
      settings.Get(kAspectSetting) == kAspectSquare);
}

const SettingRow* const kSettings[] = {&kAspectSetting, &kOutputSetting, nullptr};

}  // namespace

extern const DisplayEntry kTerminalDisplay = {
    "terminal", "the text terminal: sixel or kitty images, else half blocks",
    true,       kSettings,
    CanRunHere, Create};

}  // namespace host
