#pragma once
// A stored state packed as the page packs it for CheckStoredState, for the
// tests and the fuzz target's seeds.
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

}  // namespace paint_test
