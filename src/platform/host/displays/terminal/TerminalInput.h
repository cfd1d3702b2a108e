#pragma once
// Internal to the terminal display.
// What the terminal sends while the display holds it, sorted: keys kept in
// order until the program reads them, answers to the questions noted, mouse
// reports handed to whoever moves the view. Nothing the terminal answers
// reaches the program as a key.
#include <poll.h>
#include <sys/types.h>

#include <csignal>
#include <ctime>
#include <deque>
#include <functional>

#include "platform/host/displays/terminal/TerminalKeys.h"
#include "platform/host/displays/terminal/TerminalQuestions.h"

namespace host {

// The monotonic clock, in milliseconds.
int64_t MonotonicMilliseconds();

// The system calls the input waits and reads with.
struct TerminalCalls {
  int (*poll)(pollfd* fds, nfds_t count, int timeoutMs);
  int (*ppoll)(pollfd* fds, nfds_t count, const timespec* timeout, const sigset_t* mask);
  ssize_t (*read)(int fd, void* bytes, size_t count);
};

// For tests: stand-ins for the system's calls (nullptr: the system's own),
// where a test makes them fail, be interrupted or time out.
void SetTerminalCallsForTests(const TerminalCalls* calls);

class TerminalInput {
 public:
  // breakRequested: whether a wait is to end with Break now; clock: the
  // time in milliseconds, which never goes back (a fuzz target's own, which
  // runs out the timeouts without waiting for them).
  explicit TerminalInput(std::function<bool()> breakRequested,
                         std::function<int64_t()> clock = MonotonicMilliseconds)
      : breakRequested_(std::move(breakRequested)), clock_(std::move(clock)) {}

  // A new session: nothing read, nothing asked, no mouse handler.
  void Reset();
  // Mouse reports go to the handler from now on.
  void OnMouse(std::function<void(const TerminalReply&)> handler) { onMouse_ = std::move(handler); }

  // Writes the questions and reads until the device attributes come or the
  // time is up. Keys typed meanwhile are kept.
  void Ask();
  // The same for the sizes alone (after a resize); the sizes not answered
  // again are forgotten.
  void AskSizes();
  const TerminalAnswers& answers() const { return answers_; }
  // Answers that have begun to come but are not all in would reach the
  // shell: they are waited for (the device attributes come last).
  void FinishAnswers();

  // The next key. beforeWait runs each time before the input is waited for
  // (to bring the picture up to date). Break when a break is requested or
  // the terminal is gone. SIGINT and SIGWINCH wake the wait.
  KeyEvent NextKey(const std::function<void()>& beforeWait);
  // Keys read and not taken are forgotten.
  void DropKeys() { keys_.clear(); }

 private:
  KeyEvent WaitForKey(const sigset_t& waiting, const std::function<void()>& beforeWait);
  void Send(const char* questions);
  void AwaitAnswers();
  // An answer is owed: the device attributes have not come since the
  // questions, which went out less than kAnswerOwedMs ago.
  bool AnswerOwed(int64_t now) const { return !answers_.answered && now < owedUntil_; }
  // Reads what the terminal sent. False when the terminal is gone.
  bool Read();

  std::function<bool()> breakRequested_;
  std::function<int64_t()> clock_;
  std::function<void(const TerminalReply&)> onMouse_;
  TerminalKeyDecoder decoder_;
  int64_t sequenceDeadline_ = 0;
  std::deque<KeyEvent> keys_;
  TerminalAnswers answers_;
  int64_t owedUntil_ = 0;
  bool asked_ = false;        // the questions went out
  bool answerBegun_ = false;  // some answer came
};

}  // namespace host
