// The screen in a text terminal, with termios and ECMA-48 sequences: as an
// image where the terminal shows pixels (sixel, kitty graphics), else as
// half blocks. While the graphics mode is up the display holds the terminal:
// alternate screen, cursor hidden, no line wrap, raw input without echo,
// mouse reports where the blocks do not show all of the screen. It gives all
// of that back on every way out, including the signals that end the process.
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <iterator>
#include <string>

#include "platform/host/displays/DisplayTable.h"
#include "platform/host/displays/terminal/TerminalImage.h"
#include "platform/host/displays/terminal/TerminalKeys.h"
#include "platform/host/displays/terminal/TerminalPicture.h"
#include "platform/host/displays/terminal/TerminalQuery.h"

namespace host {
namespace {

// Alternate screen (saving the cursor), cursor hidden, no autowrap, plain
// colours, cleared.
constexpr char kTakeSequence[] = "\x1b[?1049h\x1b[?25l\x1b[?7l\x1b[0m\x1b[2J";
// Plain colours, main screen with its cursor back, autowrap on, cursor
// shown: leaving the alternate screen does not show it on every terminal.
constexpr char kGiveBackSequence[] = "\x1b[0m\x1b[?1049l\x1b[?7h\x1b[?25h";
// The Linux console has no alternate screen: the picture is drawn on the
// one screen and cleared away at the end.
constexpr char kTakeConsoleSequence[] = "\x1b[?25l\x1b[?7l\x1b[0m\x1b[2J";
constexpr char kGiveBackConsoleSequence[] = "\x1b[0m\x1b[?7h\x1b[?25h\x1b[H\x1b[2J";
constexpr char kClearSequence[] = "\x1b[0m\x1b[2J";
// Mouse reports of presses, drags and the wheel, in SGR form; and off.
constexpr char kMouseOnSequence[] = "\x1b[?1002h\x1b[?1006h";
constexpr char kMouseOffSequence[] = "\x1b[?1002l\x1b[?1006l";
// The kitty image the display shows, under this id.
constexpr int kKittyImageId = 7350;

// What the signal handlers need to give the terminal back; filled before
// they are installed.
termios g_savedModes;
termios g_rawModes;
const char* g_takeSequence = kTakeSequence;
size_t g_takeLength = sizeof kTakeSequence - 1;
// Mouse off, the images taken away, then the screen's own give-back.
char g_giveBackSequence[192];
size_t g_giveBackLength = 0;
volatile std::sig_atomic_t g_terminalTaken = 0;
volatile std::sig_atomic_t g_resized = 0;

// Signals that end the process: each gives the terminal back, then takes its
// course as it would have without us (default action, or the handler that
// was there before, e.g. a sanitizer's).
constexpr int kEndingSignals[] = {SIGTERM, SIGHUP, SIGQUIT, SIGSEGV,
                                  SIGBUS,  SIGFPE, SIGILL,  SIGABRT};
constexpr size_t kEndingSignalCount = std::size(kEndingSignals);
struct sigaction g_previousActions[kEndingSignalCount];
bool g_installed[kEndingSignalCount] = {};
struct sigaction g_previousResizeAction;
struct sigaction g_previousSuspendAction;

// Async-signal-safe.
void WriteAll(const char* bytes, size_t count) {
  while (count > 0) {
    ssize_t n = ::write(STDOUT_FILENO, bytes, count);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {  // someone made the terminal non-blocking
      pollfd output{STDOUT_FILENO, POLLOUT, 0};
      if (poll(&output, 1, 1000) > 0) continue;
    }
    if (n <= 0) return;
    bytes += n;
    count -= static_cast<size_t>(n);
  }
}

// Async-signal-safe.
void GiveTerminalBack() {
  if (!g_terminalTaken) return;
  g_terminalTaken = 0;
  WriteAll(g_giveBackSequence, g_giveBackLength);
  // Keys typed for the viewer and never read must not reach the shell.
  tcflush(STDIN_FILENO, TCIFLUSH);
  tcsetattr(STDIN_FILENO, TCSANOW, &g_savedModes);
}

void OnEndingSignal(int signal) {
  int savedErrno = errno;
  GiveTerminalBack();
  for (size_t i = 0; i < kEndingSignalCount; ++i) {
    if (kEndingSignals[i] == signal) sigaction(signal, &g_previousActions[i], nullptr);
  }
  // Delivered as soon as this handler returns; a fault raises itself again
  // when the instruction runs again.
  raise(signal);
  errno = savedErrno;
}

void OnResize(int) { g_resized = 1; }

// Stopped by job control: the shell gets its terminal back meanwhile, and
// the picture comes back whole when the process goes on.
void OnSuspend(int) {
  int savedErrno = errno;
  bool taken = g_terminalTaken;
  GiveTerminalBack();
  struct sigaction stop {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  struct sigaction ours;
  sigaction(SIGTSTP, &stop, &ours);
  sigset_t suspend;
  sigemptyset(&suspend);
  sigaddset(&suspend, SIGTSTP);
  raise(SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &suspend, nullptr);  // stops here until SIGCONT
  sigaction(SIGTSTP, &ours, nullptr);
  if (taken) {
    tcsetattr(STDIN_FILENO, TCSANOW, &g_rawModes);
    WriteAll(g_takeSequence, g_takeLength);
    g_terminalTaken = 1;
    g_resized = 1;  // repaint everything
  }
  errno = savedErrno;
}

void InstallSignalHandlers() {
  struct sigaction action {};
  action.sa_handler = OnEndingSignal;
  sigemptyset(&action.sa_mask);
  for (int s : kEndingSignals) sigaddset(&action.sa_mask, s);
  for (size_t i = 0; i < kEndingSignalCount; ++i) {
    int s = kEndingSignals[i];
    sigaction(s, nullptr, &g_previousActions[i]);
    // A signal ignored by whoever started us (nohup) stays ignored.
    g_installed[i] = g_previousActions[i].sa_handler != SIG_IGN;
    if (g_installed[i]) sigaction(s, &action, nullptr);
  }
  struct sigaction resize {};
  resize.sa_handler = OnResize;
  sigemptyset(&resize.sa_mask);
  resize.sa_flags = SA_RESTART;  // ppoll is woken all the same
  sigaction(SIGWINCH, &resize, &g_previousResizeAction);
  struct sigaction suspend {};
  suspend.sa_handler = OnSuspend;
  sigemptyset(&suspend.sa_mask);
  suspend.sa_flags = SA_RESTART;
  sigaction(SIGTSTP, &suspend, &g_previousSuspendAction);
}

void RemoveSignalHandlers() {
  for (size_t i = 0; i < kEndingSignalCount; ++i) {
    if (g_installed[i]) sigaction(kEndingSignals[i], &g_previousActions[i], nullptr);
    g_installed[i] = false;
  }
  sigaction(SIGWINCH, &g_previousResizeAction, nullptr);
  sigaction(SIGTSTP, &g_previousSuspendAction, nullptr);
}

// The text area in cells, and in pixels where the terminal tells (0 if not).
struct TextArea {
  int columns = 80, rows = 24;
  int width = 0, height = 0;
};

TextArea TerminalSize() {
  TextArea area;
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
    area.columns = size.ws_col;
    area.rows = size.ws_row;
    area.width = size.ws_xpixel;
    area.height = size.ws_ypixel;
  }
  return area;
}

int64_t NowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void AppendText(char* buffer, size_t room, size_t& length, const char* text) {
  size_t n = std::strlen(text);
  if (length + n >= room) return;
  std::memcpy(buffer + length, text, n);
  length += n;
}

// Where the cursor goes for a row and column counted from 1.
void AppendCursorTo(std::string& out, int row, int column) {
  out += "\x1b[";
  out += std::to_string(row);
  out += ';';
  out += std::to_string(column);
  out += 'H';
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
    if (tcgetattr(STDIN_FILENO, &g_savedModes) != 0) return false;
    termios raw = g_savedModes;
    raw.c_iflag &=
        ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    // No ISIG: Ctrl+C comes as a byte and is the machine's Ctrl-Break.
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    g_rawModes = raw;
    const char* term = std::getenv("TERM");
    bool console = term != nullptr && std::strncmp(term, "linux", 5) == 0;
    bool multiplexer = InsideMultiplexer(std::getenv("TMUX"), std::getenv("STY"), term);
    g_takeSequence = console ? kTakeConsoleSequence : kTakeSequence;
    g_takeLength = console ? sizeof kTakeConsoleSequence - 1 : sizeof kTakeSequence - 1;
    InstallSignalHandlers();
    abilities_ = TerminalAbilities{};
    answerBegun_ = false;
    bool asks = AsksTheTerminal(requested_, multiplexer, console);
    // Until the answers tell the output, giving back clears every output's
    // leavings.
    SetGiveBack(console, asks ? TerminalOutput::Auto
                              : ChooseTerminalOutput(requested_, multiplexer, abilities_));
    g_terminalTaken = 1;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    WriteAll(g_takeSequence, g_takeLength);
    open_ = true;
    screen_ = &screen;
    g_resized = 0;
    decoder_ = TerminalKeyDecoder{};
    sequenceDeadline_ = 0;
    asked_ = asks;
    if (asks) AskTheTerminal();
    output_ = ChooseTerminalOutput(requested_, multiplexer, abilities_);
    SetGiveBack(console, output_);
    TextArea area = TerminalSize();
    // The cell's size in pixels, for sizes the system leaves out later.
    if (area.width > 0 && area.height > 0) {
      cellWidth_ = area.width / area.columns;
      cellHeight_ = area.height / area.rows;
    } else if (abilities_.areaWidth > 0 && abilities_.columns > 0 && abilities_.rows > 0) {
      cellWidth_ = abilities_.areaWidth / abilities_.columns;
      cellHeight_ = abilities_.areaHeight / abilities_.rows;
    }
    if (cellWidth_ <= 0 || cellHeight_ <= 0) {
      cellWidth_ = 8;  // a common cell, for a terminal that tells no sizes
      cellHeight_ = 16;
    }
    picture_.Reset(area.columns, area.rows);
    mouseOn_ = false;
    shownSize_ = false;
    return true;
  }

  void CloseGraphics() override { GiveBack(); }
  void Shutdown() override { GiveBack(); }

  void Present(const GraphicsScreen& screen) override {
    screen_ = &screen;
    lastDrawn_ = screen.lastDrawn;
    if (output_ == TerminalOutput::Blocks) picture_.Follow(lastDrawn_);
    Draw();
  }

  KeyEvent WaitKey() override {
    // SIGINT and SIGWINCH are let in only inside ppoll, so that one coming
    // between the check and the wait still wakes the wait.
    sigset_t blocked, before;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGINT);
    sigaddset(&blocked, SIGWINCH);
    sigprocmask(SIG_BLOCK, &blocked, &before);
    sigset_t waiting = before;
    sigdelset(&waiting, SIGINT);
    sigdelset(&waiting, SIGWINCH);
    KeyEvent key = NextKey(waiting);
    sigprocmask(SIG_SETMASK, &before, nullptr);
    return key;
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
  // What giving the terminal back takes for this output; built before it
  // is needed, since a signal handler writes it.
  static void SetGiveBack(bool console, TerminalOutput output) {
    size_t length = 0;
    char* b = g_giveBackSequence;
    size_t room = sizeof g_giveBackSequence;
    if (output == TerminalOutput::Auto || output == TerminalOutput::Blocks) {
      AppendText(b, room, length, kMouseOffSequence);
    }
    if (output == TerminalOutput::Auto || output == TerminalOutput::Kitty) {
      std::string erase;
      AppendKittyDelete(erase, kKittyImageId);
      AppendText(b, room, length, erase.c_str());
    }
    // Erasing the screen takes sixel images away with the text.
    AppendText(b, room, length, kClearSequence);
    AppendText(b, room, length, console ? kGiveBackConsoleSequence : kGiveBackSequence);
    g_giveBackLength = length;
  }

  // Asks what the terminal can do and reads the answers until the device
  // attributes come or the time is up. Keys typed meanwhile are kept.
  void AskTheTerminal() {
    WriteAll(kTerminalQuestions, std::strlen(kTerminalQuestions));
    AwaitAnswers();
  }

  void AwaitAnswers() {
    int64_t deadline = NowMs() + kQuestionTimeoutMs;
    while (!abilities_.answered && !BreakRequested()) {
      int64_t left = deadline - NowMs();
      if (left <= 0) break;
      pollfd input{STDIN_FILENO, POLLIN, 0};
      int ready = poll(&input, 1, static_cast<int>(left));
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0) break;
      if (!ReadInput()) break;
    }
  }

  // Reads what the terminal sent: keys into keys_, answers into abilities_,
  // mouse reports into the view. False when the terminal is gone.
  bool ReadInput() {
    uint8_t bytes[256];
    ssize_t n = ::read(STDIN_FILENO, bytes, sizeof bytes);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return true;
    if (n <= 0) return false;
    for (ssize_t i = 0; i < n; ++i) {
      if (auto key = decoder_.Feed(bytes[i])) keys_.push_back(*key);
      if (auto reply = decoder_.TakeReply()) {
        if (reply->kind == TerminalReply::Kind::Mouse) {
          OnMouse(*reply);
        } else {
          NoteAnswer(abilities_, *reply);
          answerBegun_ = true;
        }
      }
    }
    sequenceDeadline_ = NowMs() + kKeySequenceTimeoutMs;
    return true;
  }

  // The wheel moves the view a few cells, a drag with the first button
  // takes the screen along.
  void OnMouse(const TerminalReply& mouse) {
    if (output_ != TerminalOutput::Blocks) return;
    constexpr int kWheelRows = 3, kWheelColumns = 6;
    constexpr int kMotion = 32, kWheel = 64, kShift = 4;
    int button = mouse.button & ~(kShift | 8 | 16);  // Shift, Alt, Ctrl aside
    bool shift = (mouse.button & kShift) != 0;
    if (button & kWheel) {
      int direction = button & 3;  // 0 up, 1 down, 2 left, 3 right
      if (direction >= 2 || shift) {
        picture_.MoveBy(direction == 0 || direction == 2 ? -kWheelColumns : kWheelColumns, 0);
      } else {
        picture_.MoveBy(0, direction == 0 ? -kWheelRows : kWheelRows);
      }
      viewMoved_ = true;
      return;
    }
    if (button == 0 && !mouse.yes) {  // first button pressed
      dragging_ = true;
      dragColumn_ = mouse.width;
      dragRow_ = mouse.height;
    } else if (button == kMotion && dragging_) {
      picture_.MoveBy(dragColumn_ - mouse.width, dragRow_ - mouse.height);
      dragColumn_ = mouse.width;
      dragRow_ = mouse.height;
      viewMoved_ = true;
    } else if (mouse.yes) {
      dragging_ = false;
    }
  }

  KeyEvent NextKey(const sigset_t& waiting) {
    for (;;) {
      if (!keys_.empty()) {
        KeyEvent key = keys_.front();
        keys_.pop_front();
        return key;
      }
      if (BreakRequested()) return BreakKey();
      if (open_ && (g_resized || viewMoved_)) Draw();
      int timeoutMs = -1;
      if (decoder_.InSequence()) {
        int64_t left = sequenceDeadline_ - NowMs();
        if (left <= 0) {
          if (auto key = decoder_.Timeout()) keys_.push_back(*key);
          continue;
        }
        timeoutMs = static_cast<int>(left);
      }
      pollfd input{STDIN_FILENO, POLLIN, 0};
      timespec timeout{timeoutMs / 1000, (timeoutMs % 1000) * 1000000L};
      int ready = ppoll(&input, 1, timeoutMs < 0 ? nullptr : &timeout, &waiting);
      if (ready < 0) {
        if (errno == EINTR) continue;
        return BreakKey();
      }
      if (ready == 0) continue;             // the sequence deadline, handled above
      if (!ReadInput()) return BreakKey();  // the terminal is gone: no more keys
    }
  }

  // Brings the terminal up to date in one write; after a resize, all of it.
  void Draw() {
    if (!open_ || screen_ == nullptr) return;
    std::string out;
    bool resized = g_resized;
    g_resized = 0;
    viewMoved_ = false;
    if (output_ == TerminalOutput::Blocks) {
      DrawBlocks(resized, out);
    } else {
      DrawImage(resized, out);
    }
    if (!out.empty()) WriteAll(out.data(), out.size());
  }

  void DrawBlocks(bool resized, std::string& out) {
    if (resized) {
      TextArea area = TerminalSize();
      picture_.Reset(area.columns, area.rows);
      picture_.Follow(lastDrawn_);
      out += kClearSequence;
      mouseOn_ = false;
      mouseKnown_ = false;
    }
    // The mouse moves the view only where there is more to see.
    bool wantMouse = !picture_.Fits();
    if (!mouseKnown_ || wantMouse != mouseOn_) {
      out += wantMouse ? kMouseOnSequence : kMouseOffSequence;
      mouseOn_ = wantMouse;
      mouseKnown_ = true;
    }
    picture_.Update(*screen_, colours_, out);
  }

  void DrawImage(bool resized, std::string& out) {
    TextArea area = TerminalSize();
    int areaWidth = area.width > 0 ? area.width : area.columns * cellWidth_;
    int areaHeight = area.height > 0 ? area.height : area.rows * cellHeight_;
    if (area.height > 0 && area.rows > 0) cellHeight_ = area.height / area.rows;
    bool sixel = output_ == TerminalOutput::Sixel;
    // A sixel image that reaches the last line scrolls the screen.
    if (sixel) areaHeight -= areaHeight / std::max(area.rows, 1);
    int width = 0, height = 0;
    PixelPictureSize(areaWidth, areaHeight, sixel ? abilities_.sixelMaxWidth : 0,
                     sixel ? abilities_.sixelMaxHeight : 0, squareAspect_, width, height);
    if (width < 1 || height < 1) return;  // no room: nothing to show
    ScalePicture(*screen_, width, height, next_);
    bool whole = resized || !shownSize_ || width != shown_.width || height != shown_.height;
    if (!whole && next_.pixels == shown_.pixels) return;
    if (sixel) {
      int first = 0, last = height - 1;
      if (whole) {
        out += kClearSequence;
      } else {
        while (first < height &&
               std::equal(next_.Row(first), next_.Row(first) + width, shown_.Row(first))) {
          ++first;
        }
        while (last > first &&
               std::equal(next_.Row(last), next_.Row(last) + width, shown_.Row(last))) {
          --last;
        }
        first -= first % cellHeight_;  // an image starts at the top of a text line
      }
      AppendCursorTo(out, first / cellHeight_ + 1, 1);
      AppendSixel(out, next_, first, last);
    } else {
      AppendCursorTo(out, 1, 1);
      AppendKittyImage(out, next_, kKittyImageId);
    }
    std::swap(shown_, next_);
    shownSize_ = true;
  }

  void GiveBack() {
    if (!open_) return;
    open_ = false;
    // Answers that have begun to come but are not all in would reach the
    // shell: they are waited for (the device attributes come last).
    if (asked_ && !abilities_.answered && (answerBegun_ || decoder_.InSequence())) {
      AwaitAnswers();
    }
    GiveTerminalBack();
    RemoveSignalHandlers();
    keys_.clear();
    std::string held;
    held.swap(heldOutput_);
    WriteToStandardOutput(held.data(), held.size());
  }

  TerminalColours colours_;
  TerminalOutput requested_;
  bool squareAspect_;
  TerminalOutput output_ = TerminalOutput::Blocks;
  TerminalAbilities abilities_;
  bool asked_ = false;        // the questions went out
  bool answerBegun_ = false;  // some answer came
  bool open_ = false;
  const GraphicsScreen* screen_ = nullptr;
  TerminalKeyDecoder decoder_;
  int64_t sequenceDeadline_ = 0;
  std::deque<KeyEvent> keys_;
  std::string heldOutput_;
  // Blocks: the cells shown, the mouse that moves them.
  TerminalPicture picture_;
  ScreenArea lastDrawn_;
  bool mouseOn_ = false, mouseKnown_ = false;
  bool viewMoved_ = false;
  bool dragging_ = false;
  int dragColumn_ = 0, dragRow_ = 0;
  // Pixels: the image shown, the one to show, the cell it is measured in.
  ScaledPicture shown_, next_;
  bool shownSize_ = false;
  int cellWidth_ = 0, cellHeight_ = 0;
};

}  // namespace

namespace {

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
    "terminal", "the text terminal: pixels (sixel, kitty) or two a character cell",
    true,       kSettings,
    CanRunHere, Create};

}  // namespace host
