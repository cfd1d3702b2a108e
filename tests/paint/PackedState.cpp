#include "PackedState.h"

#include "StoredState.h"

namespace paint_test {
namespace {

void Number(std::string& out, uint32_t n) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>(n >> (8 * i) & 0xFF);
}

void Put(std::string& out, const Value& value) {
  Number(out, value ? static_cast<uint32_t>(value->size()) : paint::kAbsent);
  if (value) out += *value;
}

}  // namespace

std::string Pack(const PackedState& state) {
  std::string out;
  Number(out, state.editing);
  Number(out, state.index);
  if (state.fileHeld) {
    Number(out, paint::kHeld);
  } else {
    Put(out, state.file);
  }
  Put(out, state.sprite);
  Number(out, static_cast<uint32_t>(state.steps.size()));
  for (const Value& step : state.steps) Put(out, step);
  return out;
}

}  // namespace paint_test
