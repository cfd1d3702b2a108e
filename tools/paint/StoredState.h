#pragma once
// The painter's work as the page's storage gives it back (another visit's,
// another tab's, or damaged by a failed write or the user's hand), checked
// before any of it is used: the file, the record being painted, the sprite
// as it was painted and the undo history. What checks is kept; what does not
// is said, for the user, and set aside.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "sprite/SpriteRecord.h"

namespace paint {

// Undo steps the painter keeps; the history holds the state before them too.
constexpr size_t kStepLimit = 1000;
constexpr size_t kStepBytes = SpriteCells;

// The packed form the page hands over: little-endian 32-bit numbers, each
// value a length and its bytes, in this order:
//   editing, index, the file, the sprite, the count of steps, each step.
// A length of kAbsent stands for a value storage did not have (or not as
// bytes), kHeld for the file the painter already holds and has checked.
constexpr uint32_t kAbsent = 0xFFFFFFFF;
constexpr uint32_t kHeld = 0xFFFFFFFE;

struct StoredState {
  bool fileChecks = false;         // file and editing are the stored ones
  bool spriteChecks = false;       // sprite is the stored one
  bool historyChecks = false;      // steps and index may be used as stored
  std::vector<SpriteRecord> file;  // when fileChecks and not held
  bool fileHeld = false;
  size_t editing = 0;
  SpriteRecord sprite{};
  size_t steps = 0;
  size_t index = 0;
  std::string trouble;  // what did not check, in words; empty when all did
};

// Reads and checks a packed state; heldRecords is the count of records in
// the file the painter holds (for kHeld). Malformed packing checks nothing.
StoredState CheckStoredState(const std::string& packed, size_t heldRecords);

}  // namespace paint
