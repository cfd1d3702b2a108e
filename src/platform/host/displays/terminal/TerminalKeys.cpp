#include "platform/host/displays/terminal/TerminalKeys.h"

#include <iterator>

namespace host {
namespace {

constexpr uint8_t kEscape = 0x1B;
constexpr uint8_t kCtrlC = 3;

// The upper half of code page 437 in Unicode.
constexpr uint16_t kCp437Upper[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

// The key of a final byte that means the same in CSI and SS3 form.
std::optional<uint8_t> CursorKeyScan(uint8_t final) {
  switch (final) {
    case 'A':
      return scan::kUp;
    case 'B':
      return scan::kDown;
    case 'C':
      return scan::kRight;
    case 'D':
      return scan::kLeft;
    case 'H':
      return scan::kHome;
    case 'F':
      return scan::kEnd;
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return static_cast<uint8_t>(scan::kF1 + (final - 'P'));
    default:
      return std::nullopt;
  }
}

// The key of "CSI n ~".
std::optional<uint8_t> TildeKeyScan(int n) {
  switch (n) {
    case 1:
    case 7:
      return scan::kHome;
    case 2:
      return scan::kIns;
    case 3:
      return scan::kDel;
    case 4:
    case 8:
      return scan::kEnd;
    case 5:
      return scan::kPgUp;
    case 6:
      return scan::kPgDn;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return static_cast<uint8_t>(scan::kF1 + (n - 11));
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return static_cast<uint8_t>(scan::kF1 + 5 + (n - 17));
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

std::optional<uint8_t> Cp437FromUnicode(uint32_t codePoint) {
  if (codePoint < 0x80) return static_cast<uint8_t>(codePoint);
  for (unsigned i = 0; i < 128; ++i) {
    if (kCp437Upper[i] == codePoint) return static_cast<uint8_t>(0x80 + i);
  }
  return std::nullopt;
}

void TerminalKeyDecoder::Reset() {
  state_ = State::Ground;
  parameterCount_ = 0;
  overflow_ = false;
  continuationsLeft_ = 0;
  dropCharacter_ = false;
}

std::optional<KeyEvent> TerminalKeyDecoder::Feed(uint8_t byte) {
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
  if (loneEscape) return CharacterKey(kEscape);
  return std::nullopt;
}

std::optional<KeyEvent> TerminalKeyDecoder::Ground(uint8_t byte) {
  if (byte == kEscape) {
    state_ = State::Escape;
    return std::nullopt;
  }
  if (byte == kCtrlC) return BreakKey();
  if (byte == 0x7F) return CharacterKey(8);  // the Backspace key of most terminals
  if (byte == 0) return ExtendedKey(3);      // Ctrl+@, as the PC gives it
  if (byte < 0x80) return CharacterKey(byte);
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

std::optional<KeyEvent> TerminalKeyDecoder::InEscape(uint8_t byte) {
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
  if (byte == kEscape) return CharacterKey(kEscape);  // the first was a key of its own
  if (byte == kCtrlC) {
    Reset();
    return BreakKey();
  }
  // Escape and a character is Alt with that key, which the program has no
  // use for: dropped, a whole UTF-8 character too.
  Reset();
  if (byte >= 0x80) {
    Ground(byte);
    dropCharacter_ = state_ == State::Utf8;
  }
  return std::nullopt;
}

std::optional<KeyEvent> TerminalKeyDecoder::Interrupt(uint8_t byte) {
  Reset();
  return Ground(byte);
}

std::optional<KeyEvent> TerminalKeyDecoder::InControlSequence(uint8_t byte) {
  if (state_ == State::LinuxFunction) {
    Reset();
    if (byte >= 'A' && byte <= 'E')
      return ExtendedKey(static_cast<uint8_t>(scan::kF1 + byte - 'A'));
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

std::optional<KeyEvent> TerminalKeyDecoder::InString(uint8_t byte) {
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

std::optional<KeyEvent> TerminalKeyDecoder::Finish(uint8_t final) {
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
  std::optional<uint8_t> key;
  if (final == '~' && !ss3) {
    key = TildeKeyScan(values[0]);
  } else if (final == 'Z' && !ss3 && valueCount == 0) {
    key = 15;  // Shift+Tab
  } else if (ss3 || values[0] <= 1) {
    key = CursorKeyScan(final);
  }
  if (!key) return std::nullopt;
  return ExtendedKey(*key);
}

std::optional<KeyEvent> TerminalKeyDecoder::InUtf8(uint8_t byte) {
  if ((byte & 0xC0) != 0x80) return Interrupt(byte);
  codePoint_ = (codePoint_ << 6) | (byte & 0x3F);
  if (--continuationsLeft_ > 0) return std::nullopt;
  uint32_t codePoint = codePoint_;
  bool drop = dropCharacter_;
  Reset();
  if (drop) return std::nullopt;
  std::optional<uint8_t> c = Cp437FromUnicode(codePoint);
  if (!c || *c < 0x80) return std::nullopt;  // an over-long ASCII form is no character
  return CharacterKey(*c);
}

}  // namespace host
