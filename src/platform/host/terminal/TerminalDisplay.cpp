// The screen in a text terminal, with termios and ECMA-48 sequences. While
// the graphics mode is up the display holds the terminal: alternate screen,
// cursor hidden, no line wrap, raw input without echo. It gives all of that
// back on every way out, including the signals that end the process.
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

#include "platform/host/DisplayTable.h"
#include "platform/host/terminal/TerminalKeys.h"
#include "platform/host/terminal/TerminalPicture.h"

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

// What the signal handlers need to give the terminal back; filled before
// they are installed.
termios g_savedModes;
termios g_rawModes;
const char* g_takeSequence = kTakeSequence;
size_t g_takeLength = sizeof kTakeSequence - 1;
const char* g_giveBackSequence = kGiveBackSequence;
size_t g_giveBackLength = sizeof kGiveBackSequence - 1;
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

void TerminalSize(int& columns, int& rows) {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
    columns = size.ws_col;
    rows = size.ws_row;
  } else {
    columns = 80;
    rows = 24;
  }
}

int64_t NowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

class TerminalDisplay final : public Display {
 public:
  explicit TerminalDisplay(TerminalColours colours) : colours_(colours) {}
  ~TerminalDisplay() override { GiveBack(); }

  bool OpenGraphics(const GraphicsScreen& screen) override {
    if (open_) return true;
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return false;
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
    g_takeSequence = console ? kTakeConsoleSequence : kTakeSequence;
    g_takeLength = console ? sizeof kTakeConsoleSequence - 1 : sizeof kTakeSequence - 1;
    g_giveBackSequence = console ? kGiveBackConsoleSequence : kGiveBackSequence;
    g_giveBackLength = console ? sizeof kGiveBackConsoleSequence - 1 : sizeof kGiveBackSequence - 1;
    InstallSignalHandlers();
    g_terminalTaken = 1;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    WriteAll(g_takeSequence, g_takeLength);
    open_ = true;
    screen_ = &screen;
    g_resized = 0;
    int columns, rows;
    TerminalSize(columns, rows);
    picture_.Reset(columns, rows);
    decoder_ = TerminalKeyDecoder{};
    return true;
  }

  void CloseGraphics() override { GiveBack(); }
  void Shutdown() override { GiveBack(); }

  void Present(const GraphicsScreen& screen) override {
    screen_ = &screen;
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
  KeyEvent NextKey(const sigset_t& waiting) {
    int64_t sequenceDeadline = 0;
    for (;;) {
      if (!keys_.empty()) {
        KeyEvent key = keys_.front();
        keys_.pop_front();
        return key;
      }
      if (BreakRequested()) return BreakKey();
      if (open_ && g_resized) Draw();
      int timeoutMs = -1;
      if (decoder_.InSequence()) {
        int64_t left = sequenceDeadline - NowMs();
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
      if (ready == 0) continue;  // the sequence deadline, handled above
      uint8_t bytes[256];
      ssize_t n = ::read(STDIN_FILENO, bytes, sizeof bytes);
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (n <= 0) return BreakKey();  // the terminal is gone: no more keys
      for (ssize_t i = 0; i < n; ++i) {
        if (auto key = decoder_.Feed(bytes[i])) keys_.push_back(*key);
      }
      sequenceDeadline = NowMs() + kKeySequenceTimeoutMs;
    }
  }

  // Brings the terminal up to date in one write; after a resize, all of it.
  void Draw() {
    if (!open_ || screen_ == nullptr) return;
    std::string out;
    if (g_resized) {
      g_resized = 0;
      int columns, rows;
      TerminalSize(columns, rows);
      picture_.Reset(columns, rows);
      out += kClearSequence;
    }
    picture_.Update(*screen_, colours_, out);
    if (!out.empty()) WriteAll(out.data(), out.size());
  }

  void GiveBack() {
    if (!open_) return;
    open_ = false;
    GiveTerminalBack();
    RemoveSignalHandlers();
    keys_.clear();
    std::string held;
    held.swap(heldOutput_);
    WriteToStandardOutput(held.data(), held.size());
  }

  TerminalColours colours_;
  bool open_ = false;
  const GraphicsScreen* screen_ = nullptr;
  TerminalPicture picture_;
  TerminalKeyDecoder decoder_;
  std::deque<KeyEvent> keys_;
  std::string heldOutput_;
};

}  // namespace

namespace {

bool CanRunHere() { return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO); }

std::unique_ptr<Display> Create(const DisplaySettings&) {
  return std::make_unique<TerminalDisplay>(ColoursFromColorterm(std::getenv("COLORTERM")));
}

const DisplaySetting* const kSettings[] = {nullptr};

}  // namespace

extern const DisplayEntry kTerminalDisplay = {
    "terminal", "the text terminal, two pixels a character cell", true, kSettings, CanRunHere,
    Create};

}  // namespace host
