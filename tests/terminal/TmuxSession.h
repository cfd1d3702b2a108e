#pragma once
// A detached tmux session of a fixed size with a server of its own, on a
// socket in the test's folder, so that tests running side by side never
// meet. The server is killed when the session object goes.
#include <functional>
#include <string>
#include <vector>

#include "support/TestSupport.h"

namespace terminal_testing {

class TmuxSession {
 public:
  // The path of tmux, or "" when it is not installed.
  static std::string Program();

  // Starts `command` under /bin/sh in a columns x rows pane.
  TmuxSession(const std::string& folder, int columns, int rows, const std::string& command);
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  bool started() const { return started_; }
  // The pane's screen, one line per row; with escapes, colours as SGR.
  std::string Capture(bool escapes);
  // A tmux format of the pane, e.g. "#{alternate_on}".
  std::string Format(const std::string& format);
  void SendKeys(const std::vector<std::string>& keys);
  void Resize(int columns, int rows);

 private:
  testing_support::RunResult Tmux(std::vector<std::string> arguments);

  std::string folder_, socket_;
  bool started_ = false;
};

// Polls until the condition holds; false when it still does not after the
// time-out (generous: CI machines are small and run tests side by side).
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 30000);

}  // namespace terminal_testing
