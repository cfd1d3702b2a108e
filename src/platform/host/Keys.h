#pragma once
// Keys as the keyboard hands them to the machine.
#include <cstdint>

namespace host {

struct KeyEvent {
  enum class Kind : uint8_t {
    Character,  // one character, Code
    Extended,   // a key without a character: 0, then the scan code Code
    Break,      // Ctrl-Break
  };
  Kind kind;
  uint8_t code;
};

constexpr KeyEvent CharacterKey(uint8_t code) { return {KeyEvent::Kind::Character, code}; }
constexpr KeyEvent ExtendedKey(uint8_t scan) { return {KeyEvent::Kind::Extended, scan}; }
constexpr KeyEvent BreakKey() { return {KeyEvent::Kind::Break, 0}; }

// Scan codes of the extended keys the machine knows.
namespace scan {
constexpr uint8_t kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75, kRight = 77, kEnd = 79, kDown = 80,
                  kPgDn = 81, kIns = 82, kDel = 83, kF1 = 59, kF10 = 68;
}

}  // namespace host
