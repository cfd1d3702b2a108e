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

void Numbers(std::string& out, const std::vector<uint32_t>& numbers) {
  Number(out, static_cast<uint32_t>(numbers.size()));
  for (uint32_t n : numbers) Number(out, n);
}

}  // namespace

std::string Pack(const PackedRecords& records) {
  std::string out;
  Numbers(out, records.ids);
  Number(out, static_cast<uint32_t>(records.histories.size()));
  for (const PackedHistory& history : records.histories) {
    Number(out, history.id);
    Number(out, history.index);
    Number(out, static_cast<uint32_t>(history.states.size()));
    for (const Value& state : history.states) Put(out, state);
  }
  Number(out, static_cast<uint32_t>(records.done.size()));
  Number(out, static_cast<uint32_t>(records.undone.size()));
  for (const auto* changes : {&records.done, &records.undone}) {
    for (const PackedChange& change : *changes) {
      Number(out, change.kind);
      Number(out, change.renamed);
      Number(out, change.editing);
      Numbers(out, change.before);
      Numbers(out, change.after);
      Put(out, change.file);
      Put(out, change.text);
    }
  }
  return out;
}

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
