#pragma once
// Keys as the keyboard hands them to the machine.
#include <cstdint>

#include "platform/Machine.h"

namespace host {

// A key as a display or the key script gives it to the machine.
using KeyEvent = machine::TypedKey;

constexpr KeyEvent CharacterKey(uint8_t code) { return {KeyEvent::Kind::Character, code}; }
constexpr KeyEvent ExtendedKey(uint8_t scan) { return {KeyEvent::Kind::Extended, scan}; }
constexpr KeyEvent BreakKey() { return {KeyEvent::Kind::Break, 0}; }

// Scan codes of the extended keys the machine knows.
namespace scan {
constexpr uint8_t kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75, kRight = 77, kEnd = 79, kDown = 80,
                  kPgDn = 81, kIns = 82, kDel = 83, kF1 = 59, kF10 = 68;
}

}  // namespace host
