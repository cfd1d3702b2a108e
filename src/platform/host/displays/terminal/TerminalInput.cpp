#include "platform/host/displays/terminal/TerminalInput.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>

#include "platform/host/displays/terminal/TerminalSession.h"

namespace host {
namespace {

const TerminalCalls kSystemCalls = {::poll, ::ppoll, ::read};
const TerminalCalls* g_calls = &kSystemCalls;

}  // namespace

void SetTerminalCallsForTests(const TerminalCalls* calls) {
  g_calls = calls != nullptr ? calls : &kSystemCalls;
}

int64_t MonotonicMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void TerminalInput::Reset() {
  onMouse_ = nullptr;
  decoder_ = TerminalKeyDecoder{};
  sequenceDeadline_ = 0;
  keys_.clear();
  answers_ = TerminalAnswers{};
  asked_ = false;
  answerBegun_ = false;
}

void TerminalInput::Send(const char* questions) {
  asked_ = true;
  answers_.answered = false;
  answerBegun_ = false;
  owedUntil_ = clock_() + kAnswerOwedMs;
  WriteToTerminal(questions, std::strlen(questions));
  AwaitAnswers();
}

void TerminalInput::Ask() { Send(kTerminalQuestions); }

void TerminalInput::AskSizes() {
  answers_.areaWidth = answers_.areaHeight = 0;
  answers_.columns = answers_.rows = 0;
  answers_.cellWidth = answers_.cellHeight = 0;
  Send(kSizeQuestions);
}

void TerminalInput::FinishAnswers() {
  if (asked_ && !answers_.answered && (answerBegun_ || decoder_.InSequence())) AwaitAnswers();
}

void TerminalInput::AwaitAnswers() {
  int64_t deadline = clock_() + kQuestionTimeoutMs;
  while (!answers_.answered && !breakRequested_()) {
    int64_t left = deadline - clock_();
    if (left <= 0) break;
    pollfd input{STDIN_FILENO, POLLIN, 0};
    int ready = g_calls->poll(&input, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    if (!Read()) break;
  }
}

bool TerminalInput::Read() {
  uint8_t bytes[256];
  ssize_t n = g_calls->read(STDIN_FILENO, bytes, sizeof bytes);
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return true;
  if (n <= 0) return false;
  for (ssize_t i = 0; i < n; ++i) {
    if (auto key = decoder_.Feed(bytes[i])) keys_.push_back(*key);
    if (auto reply = decoder_.TakeReply()) {
      if (reply->kind == TerminalReply::Kind::Mouse) {
        if (onMouse_) onMouse_(*reply);
      } else {
        NoteAnswer(answers_, *reply);
        answerBegun_ = true;
      }
    }
  }
  sequenceDeadline_ = clock_() + kKeySequenceTimeoutMs;
  return true;
}

KeyEvent TerminalInput::NextKey(const std::function<void()>& beforeWait) {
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
  KeyEvent key = WaitForKey(waiting, beforeWait);
  sigprocmask(SIG_SETMASK, &before, nullptr);
  return key;
}

KeyEvent TerminalInput::WaitForKey(const sigset_t& waiting,
                                   const std::function<void()>& beforeWait) {
  for (;;) {
    if (!keys_.empty()) {
      KeyEvent key = keys_.front();
      keys_.pop_front();
      return key;
    }
    if (breakRequested_()) return BreakKey();
    beforeWait();
    int timeoutMs = -1;
    if (decoder_.InSequence()) {
      // While an answer is owed, a sequence begun may be its start, whose
      // rest comes late and in pieces: it waits for as long as the answer
      // is owed, a lone Escape too.
      int64_t now = clock_();
      int64_t deadline = sequenceDeadline_;
      if (AnswerOwed(now)) deadline = std::max(deadline, owedUntil_);
      int64_t left = deadline - now;
      if (left <= 0) {
        if (auto key = decoder_.Timeout()) keys_.push_back(*key);
        continue;
      }
      timeoutMs = static_cast<int>(left);
    }
    pollfd input{STDIN_FILENO, POLLIN, 0};
    timespec timeout{timeoutMs / 1000, (timeoutMs % 1000) * 1000000L};
    int ready = g_calls->ppoll(&input, 1, timeoutMs < 0 ? nullptr : &timeout, &waiting);
    if (ready < 0) {
      if (errno == EINTR) continue;
      return BreakKey();
    }
    if (ready == 0) continue;        // the sequence deadline, handled above
    if (!Read()) return BreakKey();  // the terminal is gone: no more keys
  }
}

}  // namespace host
