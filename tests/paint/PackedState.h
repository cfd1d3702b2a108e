#pragma once
// A stored state and its records' part packed as the page packs them for
// CheckStoredState and CheckStoredRecords, for the tests and the fuzz
// target's seeds.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace paint_test {

// A value: its bytes, or nullopt for one storage did not have.
using Value = std::optional<std::string>;

struct PackedState {
  uint32_t editing = 0;
  uint32_t index = 0;
  Value file;
  bool fileHeld = false;
  Value sprite;
  std::vector<Value> steps;
};

std::string Pack(const PackedState& state);

// The records' part, as the page packs it for CheckStoredRecords.
struct PackedHistory {
  uint32_t id = 0;
  uint32_t index = 0;
  std::vector<Value> states;
};

struct PackedChange {
  uint32_t kind = 0;
  uint32_t renamed = 0xFFFFFFFF;
  uint32_t editing = 0;
  std::vector<uint32_t> before, after;
  Value file;
  Value text;
};

struct PackedRecords {
  std::vector<uint32_t> ids;
  std::vector<PackedHistory> histories;
  std::vector<PackedChange> done, undone;
};

std::string Pack(const PackedRecords& records);

}  // namespace paint_test
