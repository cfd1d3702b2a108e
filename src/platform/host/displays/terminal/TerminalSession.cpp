#include "platform/host/displays/terminal/TerminalSession.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace host {

const char kClearSequence[] = "\x1b[0m\x1b[2J";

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

// What the signal handlers need to give the terminal back; filled before
// they are installed.
termios g_savedModes;
termios g_rawModes;
bool g_console = false;
const char* g_takeSequence = kTakeSequence;
size_t g_takeLength = sizeof kTakeSequence - 1;
// The output's leavings taken away, then the screen's own give-back.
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
    WriteToTerminal(g_takeSequence, g_takeLength);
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

void AppendText(char* buffer, size_t room, size_t& length, const char* text, size_t n) {
  if (length + n >= room) return;
  std::memcpy(buffer + length, text, n);
  length += n;
}

}  // namespace

bool TerminalCanAddressCursor() {
  // A terminal without a TERM is taken to be the simplest one.
  const char* term = std::getenv("TERM");
  return term != nullptr && *term != '\0' && std::strcmp(term, "dumb") != 0;
}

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

void WriteToTerminal(const char* bytes, size_t count) {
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

void GiveTerminalBack() {
  if (!g_terminalTaken) return;
  g_terminalTaken = 0;
  WriteToTerminal(g_giveBackSequence, g_giveBackLength);
  // Keys typed for the viewer and never read must not reach the shell.
  tcflush(STDIN_FILENO, TCIFLUSH);
  tcsetattr(STDIN_FILENO, TCSANOW, &g_savedModes);
}

void SetLeavings(const std::string& leavings) {
  size_t length = 0;
  char* b = g_giveBackSequence;
  size_t room = sizeof g_giveBackSequence;
  AppendText(b, room, length, leavings.data(), leavings.size());
  // Erasing the screen takes sixel images away with the text.
  AppendText(b, room, length, kClearSequence, sizeof kClearSequence - 1);
  if (g_console) {
    AppendText(b, room, length, kGiveBackConsoleSequence, sizeof kGiveBackConsoleSequence - 1);
  } else {
    AppendText(b, room, length, kGiveBackSequence, sizeof kGiveBackSequence - 1);
  }
  g_giveBackLength = length;
}

bool TakeTerminal(bool linuxConsole, const std::string& leavings) {
  if (tcgetattr(STDIN_FILENO, &g_savedModes) != 0) return false;
  termios raw = g_savedModes;
  raw.c_iflag &=
      ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  // No ISIG: Ctrl+C comes as a byte and is the machine's Ctrl-Break.
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  g_rawModes = raw;
  g_console = linuxConsole;
  g_takeSequence = linuxConsole ? kTakeConsoleSequence : kTakeSequence;
  g_takeLength = linuxConsole ? sizeof kTakeConsoleSequence - 1 : sizeof kTakeSequence - 1;
  InstallSignalHandlers();
  SetLeavings(leavings);
  g_terminalTaken = 1;
  tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  WriteToTerminal(g_takeSequence, g_takeLength);
  g_resized = 0;
  return true;
}

void ReleaseTerminal() {
  GiveTerminalBack();
  RemoveSignalHandlers();
}

bool ResizePending() { return g_resized != 0; }

bool TakeResized() {
  bool resized = g_resized;
  g_resized = 0;
  return resized;
}

}  // namespace host
