#pragma once
// Internal to the terminal display (and its tests and fuzz target).
// Turns the bytes a terminal sends for key presses into the machine's keys.
// Pure: no I/O and no clock; the caller says when the sequence timeout ran
// out, so the same bytes always give the same keys.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/host/Keys.h"

namespace host {

// How long a lone Escape waits for the rest of a sequence before it counts
// as the Escape key.
constexpr int kKeySequenceTimeoutMs = 30;

class TerminalKeyDecoder {
 public:
  // Takes the next byte; gives the key it completes, if any. One byte
  // completes at most one key.
  std::optional<KeyEvent> Feed(uint8_t byte);
  // True while the bytes so far may be the start of a longer sequence: the
  // caller waits kKeySequenceTimeoutMs for more, then calls Timeout.
  bool InSequence() const { return state_ != State::Ground; }
  // No more bytes came in time: a lone Escape is the Escape key; any other
  // sequence begun is dropped.
  std::optional<KeyEvent> Timeout();

 private:
  enum class State : uint8_t { Ground, Escape, Csi, Ss3, LinuxFunction, Utf8 };

  std::optional<KeyEvent> Ground(uint8_t byte);
  std::optional<KeyEvent> InEscape(uint8_t byte);
  std::optional<KeyEvent> InControlSequence(uint8_t byte);
  std::optional<KeyEvent> InUtf8(uint8_t byte);
  // A byte that cannot continue the sequence: the sequence is dropped and
  // the byte starts afresh.
  std::optional<KeyEvent> Interrupt(uint8_t byte);
  std::optional<KeyEvent> Finish(uint8_t final);
  void Reset();

  State state_ = State::Ground;
  // Parameter and intermediate bytes of the control sequence.
  static constexpr size_t kMaxParameters = 16;
  uint8_t parameters_[kMaxParameters] = {};
  size_t parameterCount_ = 0;
  bool overflow_ = false;
  // The UTF-8 character being read.
  uint32_t codePoint_ = 0;
  int continuationsLeft_ = 0;
  bool dropCharacter_ = false;  // an Alt+character: read whole, then dropped
};

// The code page 437 character of a Unicode code point, if it has one.
std::optional<uint8_t> Cp437FromUnicode(uint32_t codePoint);

}  // namespace host
