#pragma once
// Internal to the terminal display (and its tests and fuzz target).
// Turns the bytes a terminal sends for key presses into host keys, and so
// into the machine's keys, and picks out the terminal's answers to the display's questions and its
// mouse reports, which are never keys. Pure: no I/O and no clock; the caller
// says when the sequence timeout ran out, so the same bytes always give the
// same keys.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/host/pc/PcKeys.h"

namespace host {

// How long a lone Escape waits for the rest of a sequence before it counts
// as the Escape key.
constexpr int kKeySequenceTimeoutMs = 30;

// An answer of the terminal, or a mouse report (SGR form).
struct TerminalReply {
  enum class Kind : uint8_t {
    DeviceAttributes,  // primary device attributes (DA1); yes: it lists 4 (sixel)
    KittyGraphics,     // the graphics protocol's answer; yes: it said OK
    SixelGeometry,     // XTSMGRAPHICS: width x height the largest sixel image
    TextAreaPixels,    // width x height of the text area in pixels
    TextAreaCells,     // width x height of the text area in cells
    Mouse,             // button, at column width, row height (from 1); yes: released
    CellPixels,        // width x height of a character cell in pixels
  };
  Kind kind;
  bool yes = false;  // what the answer says yes to (see above)
  int button = 0;
  int width = 0, height = 0;
};

class TerminalKeyDecoder {
 public:
  // Takes the next byte; gives the key it completes, if any, as the PC gives
  // it. One byte completes at most one key.
  std::optional<KeyEvent> Feed(uint8_t byte);
  // The same, as the terminal sent it: the host key Feed hands the PC's rules.
  std::optional<HostKey> Decode(uint8_t byte);
  // True while the bytes so far may be the start of a longer sequence: the
  // caller waits kKeySequenceTimeoutMs for more, then calls Timeout.
  bool InSequence() const { return state_ != State::Ground; }
  // No more bytes came in time: a lone Escape is the Escape key; any other
  // sequence begun is dropped.
  std::optional<KeyEvent> Timeout();
  // The answer or mouse report the last byte completed, taken once.
  std::optional<TerminalReply> TakeReply() {
    auto reply = reply_;
    reply_.reset();
    return reply;
  }

 private:
  // String: the body of an APC, DCS, OSC, PM or SOS string, up to its
  // terminator (ST or BEL); StringEscape: an Escape inside one.
  enum class State : uint8_t {
    Ground,
    Escape,
    Csi,
    Ss3,
    LinuxFunction,
    Utf8,
    String,
    StringEscape
  };

  std::optional<HostKey> Ground(uint8_t byte);
  std::optional<HostKey> InEscape(uint8_t byte);
  std::optional<HostKey> InControlSequence(uint8_t byte);
  std::optional<HostKey> InUtf8(uint8_t byte);
  // A byte that cannot continue the sequence: the sequence is dropped and
  // the byte starts afresh.
  std::optional<HostKey> Interrupt(uint8_t byte);
  std::optional<HostKey> Finish(uint8_t final);
  std::optional<HostKey> InString(uint8_t byte);
  // Answers end in the parameters of a control sequence or a string.
  bool NoteReply(bool ss3, uint8_t final, size_t count);
  void NoteStringReply();
  void Reset();

  State state_ = State::Ground;
  // Parameter and intermediate bytes of the control sequence, or the start
  // of a string's body. Long enough for a terminal's device attributes.
  static constexpr size_t kMaxParameters = 64;
  uint8_t parameters_[kMaxParameters] = {};
  size_t parameterCount_ = 0;
  bool overflow_ = false;
  // The UTF-8 character being read.
  uint32_t codePoint_ = 0;
  int continuationsLeft_ = 0;
  bool withAlt_ = false;  // Escape came first: the character is typed with Alt
  uint8_t stringIntroducer_ = 0;
  std::optional<TerminalReply> reply_;
};

}  // namespace host
