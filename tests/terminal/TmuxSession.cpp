/*
 * Drives tmux by running its command-line client once per request. The constructor starts a
 * session named test, and later calls reach it through Tmux, which adds the shared socket path.
 * Only the constructor keeps the exit code; a failed capture or key press goes unreported, so
 * callers check started() first and poll with WaitUntil.
 */
#include "TmuxSession.h"

#include <unistd.h>

#include <chrono>
#include <thread>

namespace terminal_testing {

std::string TmuxSession::Program() {
  for (const char* path : {"/usr/bin/tmux", "/bin/tmux", "/usr/local/bin/tmux"}) {
    if (access(path, X_OK) == 0) return path;
  }
  return "";
}

TmuxSession::TmuxSession(const std::string& folder, int columns, int rows,
                         const std::string& command)
    : folder_(folder), socket_(folder + "/tmux.sock") {
  // Written before the server starts, which reads it then. With the status line on, one of the
  // rows would be lost to the pane.
  testing_support::WriteBytes(folder + "/tmux.conf",
                              "set -g status off\nset -g default-shell /bin/sh\n");
  testing_support::RunResult r =
      Tmux({"-f", folder + "/tmux.conf", "new-session", "-d", "-s", "test", "-x",
            std::to_string(columns), "-y", std::to_string(rows), command});
  started_ = r.exitCode == 0;
}

TmuxSession::~TmuxSession() { Tmux({"kill-server"}); }

testing_support::RunResult TmuxSession::Tmux(std::vector<std::string> arguments) {
  // Global options must precede the tmux command, so inserting at the front also keeps the
  // constructor's -f valid.
  arguments.insert(arguments.begin(), {Program(), "-S", socket_});
  return testing_support::RunProgram(arguments, folder_, {{"LANG", "C.UTF-8"}, {"HOME", folder_}});
}

std::string TmuxSession::Capture(bool escapes) {
  // -N keeps trailing spaces, so blank cells at a row's end survive.
  std::vector<std::string> arguments = {"capture-pane", "-p", "-N", "-t", "test"};
  if (escapes) arguments.push_back("-e");
  return Tmux(arguments).out;
}

std::string TmuxSession::Format(const std::string& format) {
  std::string out = Tmux({"display-message", "-p", "-t", "test", format}).out;
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

void TmuxSession::SendKeys(const std::vector<std::string>& keys) {
  std::vector<std::string> arguments = {"send-keys", "-t", "test"};
  arguments.insert(arguments.end(), keys.begin(), keys.end());
  Tmux(arguments);
}

void TmuxSession::Resize(int columns, int rows) {
  Tmux({"resize-window", "-t", "test", "-x", std::to_string(columns), "-y", std::to_string(rows)});
}

bool WaitUntil(const std::function<bool()>& condition, int timeoutMs) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    // Tested before the deadline, so even a zero time-out checks once.
    if (condition()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
}

}  // namespace terminal_testing
