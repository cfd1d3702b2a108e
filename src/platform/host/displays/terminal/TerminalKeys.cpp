#include "platform/host/displays/terminal/TerminalKeys.h"

#include <iterator>

namespace host {
namespace {

using Key = HostKey::Key;

constexpr uint8_t kEscape = 0x1B;

// The key of a final byte that means the same in CSI and SS3 form.
std::optional<Key> CursorKey(uint8_t final) {
  switch (final) {
    case 'A':
      return Key::Up;
    case 'B':
      return Key::Down;
    case 'C':
      return Key::Right;
    case 'D':
      return Key::Left;
    case 'H':
      return Key::Home;
    case 'F':
      return Key::End;
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return FunctionKey(1 + (final - 'P'));
    default:
      return std::nullopt;
  }
}

// The key of "CSI n ~".
std::optional<Key> TildeKey(int n) {
  switch (n) {
    case 1:
    case 7:
      return Key::Home;
    case 2:
      return Key::Insert;
    case 3:
      return Key::Delete;
    case 4:
    case 8:
      return Key::End;
    case 5:
      return Key::PageUp;
    case 6:
      return Key::PageDown;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return FunctionKey(1 + (n - 11));
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return FunctionKey(6 + (n - 17));
    case 23:
    case 24:
      return FunctionKey(11 + (n - 23));
    default:
      return std::nullopt;
  }
}

// Up to two numeric parameters separated by ';'; -1 where one is left out.
// False for anything else (private markers, sub-parameters, intermediates).
bool ParseParameters(const uint8_t* bytes, size_t count, int values[2], int& valueCount) {
  values[0] = values[1] = -1;
  valueCount = count == 0 ? 0 : 1;
  for (size_t i = 0; i < count; ++i) {
    uint8_t b = bytes[i];
    if (b == ';') {
      if (++valueCount > 2) return false;
    } else if (b >= '0' && b <= '9') {
      int& v = values[valueCount - 1];
      v = (v < 0 ? 0 : v) * 10 + (b - '0');
      if (v > 9999) return false;
    } else {
      return false;
    }
  }
  return true;
}

// Numbers separated by ';' (empty ones as 0), at most `room` of them. False
// for any other byte.
bool ParseNumberList(const uint8_t* bytes, size_t count, int* values, size_t room,
                     size_t& valueCount) {
  valueCount = 0;
  if (count == 0) return true;
  values[0] = 0;
  valueCount = 1;
  for (size_t i = 0; i < count; ++i) {
    uint8_t b = bytes[i];
    if (b == ';') {
      if (valueCount == room) return false;
      values[valueCount++] = 0;
    } else if (b >= '0' && b <= '9') {
      int& v = values[valueCount - 1];
      v = v * 10 + (b - '0');
      if (v > 99999) return false;
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

void TerminalKeyDecoder::Reset() {
  state_ = State::Ground;
  parameterCount_ = 0;
  overflow_ = false;
  continuationsLeft_ = 0;
  withAlt_ = false;
}

std::optional<KeyEvent> TerminalKeyDecoder::Feed(uint8_t byte) {
  std::optional<HostKey> key = Decode(byte);
  return key ? PcKeyOf(*key) : std::nullopt;
}

std::optional<HostKey> TerminalKeyDecoder::Decode(uint8_t byte) {
  switch (state_) {
    case State::Ground:
      return Ground(byte);
    case State::Escape:
      return InEscape(byte);
    case State::Csi:
    case State::Ss3:
    case State::LinuxFunction:
      return InControlSequence(byte);
    case State::Utf8:
      return InUtf8(byte);
    case State::String:
    case State::StringEscape:
      return InString(byte);
  }
  return std::nullopt;
}

std::optional<KeyEvent> TerminalKeyDecoder::Timeout() {
  bool loneEscape = state_ == State::Escape;
  Reset();
  if (loneEscape) return PcKeyOf(NamedHostKey(Key::Escape));
  return std::nullopt;
}

std::optional<HostKey> TerminalKeyDecoder::Ground(uint8_t byte) {
  if (byte == kEscape) {
    state_ = State::Escape;
    return std::nullopt;
  }
  if (byte == 0x7F) return NamedHostKey(Key::Backspace);  // the Backspace key of most terminals
  // Control characters are what Ctrl with a key typed (Ctrl+C is 3).
  if (byte < 0x80) return TypedHostKey(byte);
  int continuations = byte >= 0xC2 && byte <= 0xDF   ? 1
                      : byte >= 0xE0 && byte <= 0xEF ? 2
                      : byte >= 0xF0 && byte <= 0xF4 ? 3
                                                     : 0;
  if (continuations == 0) return std::nullopt;  // not the start of a UTF-8 character
  state_ = State::Utf8;
  continuationsLeft_ = continuations;
  codePoint_ = byte & (0x3F >> continuations);
  return std::nullopt;
}

std::optional<HostKey> TerminalKeyDecoder::InEscape(uint8_t byte) {
  if (byte == '[' || byte == 'O') {
    state_ = byte == '[' ? State::Csi : State::Ss3;
    parameterCount_ = 0;
    overflow_ = false;
    return std::nullopt;
  }
  // APC, DCS, OSC, PM, SOS: strings, the terminal's answers among them.
  if (byte == '_' || byte == 'P' || byte == ']' || byte == '^' || byte == 'X') {
    state_ = State::String;
    parameterCount_ = 0;
    overflow_ = false;
    stringIntroducer_ = byte;
    return std::nullopt;
  }
  if (byte == kEscape) return NamedHostKey(Key::Escape);  // the first was a key of its own
  // Escape and a character is Alt with the key that typed it; a UTF-8
  // character is read whole first.
  Reset();
  if (byte < 0x80) {
    HostKey key = TypedHostKey(byte);
    key.alt = true;
    return key;
  }
  Ground(byte);
  withAlt_ = state_ == State::Utf8;
  return std::nullopt;
}

std::optional<HostKey> TerminalKeyDecoder::Interrupt(uint8_t byte) {
  Reset();
  return Ground(byte);
}

std::optional<HostKey> TerminalKeyDecoder::InControlSequence(uint8_t byte) {
  if (state_ == State::LinuxFunction) {
    Reset();
    if (byte >= 'A' && byte <= 'E') return NamedHostKey(FunctionKey(1 + (byte - 'A')));
    if (byte >= 0x20 && byte <= 0x7E) return std::nullopt;
    return Ground(byte);
  }
  if (byte >= 0x20 && byte <= 0x3F) {
    if (parameterCount_ < kMaxParameters) {
      parameters_[parameterCount_++] = byte;
    } else {
      overflow_ = true;
    }
    return std::nullopt;
  }
  if (byte >= 0x40 && byte <= 0x7E) return Finish(byte);
  return Interrupt(byte);
}

std::optional<HostKey> TerminalKeyDecoder::InString(uint8_t byte) {
  if (state_ == State::StringEscape) {
    if (byte == '\\') {
      NoteStringReply();
      Reset();
      return std::nullopt;
    }
    // Escape Escape: the first is the string's own (terminals echo it back
    // in some answers); the second may begin the terminator.
    if (byte == kEscape) return std::nullopt;
    // An Escape that is no terminator ends the string and begins anew.
    Reset();
    state_ = State::Escape;
    return InEscape(byte);
  }
  if (byte == kEscape) {
    state_ = State::StringEscape;
    return std::nullopt;
  }
  if (byte == 0x07) {  // BEL ends an OSC string on many terminals
    NoteStringReply();
    Reset();
    return std::nullopt;
  }
  if (byte == 0x18 || byte == 0x1A) {  // CAN, SUB: the string is cancelled
    Reset();
    return std::nullopt;
  }
  if (parameterCount_ < kMaxParameters) {
    parameters_[parameterCount_++] = byte;
  } else {
    overflow_ = true;
  }
  return std::nullopt;
}

void TerminalKeyDecoder::NoteStringReply() {
  // The graphics protocol answers "APC G <keys> ; OK" or "; <error>".
  if (stringIntroducer_ != '_' || parameterCount_ == 0 || parameters_[0] != 'G') return;
  TerminalReply reply{TerminalReply::Kind::KittyGraphics};
  for (size_t i = 0; i < parameterCount_; ++i) {
    if (parameters_[i] != ';') continue;
    reply.yes = i + 2 < parameterCount_ && parameters_[i + 1] == 'O' && parameters_[i + 2] == 'K';
    break;
  }
  reply_ = reply;
}

bool TerminalKeyDecoder::NoteReply(bool ss3, uint8_t final, size_t count) {
  if (ss3 || count == 0) return false;
  uint8_t marker = parameters_[0];
  bool privateMarker = marker == '?' || marker == '<';
  int values[24];
  size_t n = 0;
  const uint8_t* numbers = parameters_ + (privateMarker ? 1 : 0);
  size_t numberCount = count - (privateMarker ? 1 : 0);
  if (!ParseNumberList(numbers, numberCount, values, std::size(values), n)) return false;
  if (marker == '?' && final == 'c') {
    TerminalReply reply{TerminalReply::Kind::DeviceAttributes};
    for (size_t i = 1; i < n; ++i) reply.yes = reply.yes || values[i] == 4;
    reply_ = reply;
  } else if (marker == '?' && final == 'S' && n >= 2 && values[0] == 2) {
    TerminalReply reply{TerminalReply::Kind::SixelGeometry};
    if (values[1] == 0 && n >= 4) {
      reply.width = values[2];
      reply.height = values[3];
    }
    reply_ = reply;
  } else if (marker == '<' && (final == 'M' || final == 'm') && n == 3) {
    TerminalReply reply{TerminalReply::Kind::Mouse};
    reply.button = values[0];
    reply.width = values[1];
    reply.height = values[2];
    reply.yes = final == 'm';
    reply_ = reply;
  } else if (!privateMarker && final == 't' && n == 3 &&
             (values[0] == 4 || values[0] == 6 || values[0] == 8)) {
    TerminalReply reply{values[0] == 4   ? TerminalReply::Kind::TextAreaPixels
                        : values[0] == 6 ? TerminalReply::Kind::CellPixels
                                         : TerminalReply::Kind::TextAreaCells};
    reply.height = values[1];
    reply.width = values[2];
    reply_ = reply;
  } else {
    return false;
  }
  return true;
}

std::optional<HostKey> TerminalKeyDecoder::Finish(uint8_t final) {
  bool ss3 = state_ == State::Ss3;
  bool overflow = overflow_;
  size_t count = parameterCount_;
  Reset();
  if (!overflow && NoteReply(ss3, final, count)) return std::nullopt;
  if (!ss3 && final == '[' && count == 0) {
    state_ = State::LinuxFunction;  // the Linux console's F1-F5: CSI [ A to E
    return std::nullopt;
  }
  int values[2];
  int valueCount = 0;
  if (overflow || !ParseParameters(parameters_, count, values, valueCount)) return std::nullopt;
  // The last parameter is the modifier (Shift, Alt, Ctrl) where one is
  // given; keys with a modifier are not keys of this machine.
  int modifier = valueCount == 2 ? values[1] : ss3 ? values[0] : -1;
  if (modifier > 1) return std::nullopt;
  std::optional<Key> key;
  if (final == '~' && !ss3) {
    key = TildeKey(values[0]);
  } else if (final == 'Z' && !ss3 && valueCount == 0) {
    key = Key::BackTab;
  } else if (ss3 || values[0] <= 1) {
    key = CursorKey(final);
  }
  if (!key) return std::nullopt;
  return NamedHostKey(*key);
}

std::optional<HostKey> TerminalKeyDecoder::InUtf8(uint8_t byte) {
  if ((byte & 0xC0) != 0x80) return Interrupt(byte);
  codePoint_ = (codePoint_ << 6) | (byte & 0x3F);
  if (--continuationsLeft_ > 0) return std::nullopt;
  uint32_t codePoint = codePoint_;
  bool withAlt = withAlt_;
  Reset();
  if (codePoint < 0x80) return std::nullopt;  // an over-long ASCII form is no character
  HostKey key = TypedHostKey(codePoint);
  key.alt = withAlt;
  return key;
}

}  // namespace host
