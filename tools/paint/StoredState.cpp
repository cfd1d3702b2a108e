#include "StoredState.h"

#include <cstring>
#include <optional>

#include "PaintFile.h"

namespace paint {
namespace {

// One value of the packed form: its bytes, or absent, or the held file.
struct Packed {
  uint32_t length = kAbsent;
  std::string bytes;
};

class PackedReader {
 public:
  explicit PackedReader(const std::string& packed) : packed_(packed) {}

  std::optional<uint32_t> Number() {
    if (packed_.size() - at_ < 4) return std::nullopt;
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(packed_[at_ + i]);
    at_ += 4;
    return value;
  }

  std::optional<Packed> Value() {
    std::optional<uint32_t> length = Number();
    if (!length) return std::nullopt;
    Packed value{*length, {}};
    if (*length == kAbsent || *length == kHeld) return value;
    if (packed_.size() - at_ < *length) return std::nullopt;
    value.bytes = packed_.substr(at_, *length);
    at_ += *length;
    return value;
  }

  bool AtEnd() const { return at_ == packed_.size(); }

 private:
  const std::string& packed_;
  size_t at_ = 0;
};

std::string Count(size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

void Say(std::string& trouble, const std::string& what) {
  trouble += trouble.empty() ? what : "; " + what;
}

void CheckFile(const Packed& file, size_t editing, size_t heldRecords, StoredState& state) {
  size_t records = heldRecords;
  if (file.length == kAbsent) {
    Say(state.trouble, "the file is missing");
    return;
  }
  if (file.length != kHeld) {
    std::string error;
    if (!SplitSpriteFile(file.bytes, "the stored file", state.file, error)) {
      state.file.clear();
      Say(state.trouble, error);
      return;
    }
    records = state.file.size();
  }
  if (editing == kAbsent) {
    state.file.clear();
    Say(state.trouble, "which record was painted is not stored");
    return;
  }
  if (editing >= records) {
    state.file.clear();
    Say(state.trouble, "the record painted (" + std::to_string(editing + 1ULL) +
                           ") is not one of the file's " + Count(records, "record", "records"));
    return;
  }
  state.fileHeld = file.length == kHeld;
  state.fileChecks = true;
  state.editing = editing;
}

void CheckSprite(const Packed& sprite, StoredState& state) {
  if (sprite.length == kAbsent) {
    Say(state.trouble, "the sprite is missing");
  } else if (sprite.bytes.size() != sizeof(SpriteRecord)) {
    Say(state.trouble, "the sprite is " + Count(sprite.bytes.size(), "byte", "bytes") +
                           ", not one 941-byte record");
  } else {
    std::memcpy(&state.sprite, sprite.bytes.data(), sizeof state.sprite);
    state.spriteChecks = true;
  }
}

}  // namespace

StoredState CheckStoredState(const std::string& packed, size_t heldRecords) {
  StoredState state;
  PackedReader reader(packed);
  std::optional<uint32_t> editing = reader.Number();
  std::optional<uint32_t> index = reader.Number();
  std::optional<Packed> file = reader.Value();
  std::optional<Packed> sprite = reader.Value();
  std::optional<uint32_t> steps = reader.Number();
  if (!editing || !index || !file || !sprite || !steps) {
    state.trouble = "what is stored is cut short";
    return state;
  }
  // The steps' lengths are read before anything is kept, so that a
  // malformed tail checks nothing.
  std::string stepTrouble;
  for (uint32_t i = 0; i < *steps; ++i) {
    std::optional<Packed> step = reader.Value();
    if (!step) {
      state.trouble = "what is stored is cut short";
      return state;
    }
    if (stepTrouble.empty() && step->bytes.size() != kStepBytes) {
      stepTrouble = "undo step " + std::to_string(i + 1) +
                    (step->length == kAbsent
                         ? " is missing"
                         : " is " + Count(step->bytes.size(), "byte", "bytes") + ", not 900");
    }
  }
  if (!reader.AtEnd()) {
    state.trouble = "what is stored has bytes over";
    return state;
  }
  CheckFile(*file, *editing, heldRecords, state);
  CheckSprite(*sprite, state);
  if (*steps == 0 || *steps > kStepLimit + 1) {
    Say(state.trouble, "the undo history holds " + Count(*steps, "state", "states") +
                           " (from 1 to " + std::to_string(kStepLimit + 1) + ")");
  } else if (!stepTrouble.empty()) {
    Say(state.trouble, stepTrouble);
  } else if (*index == kAbsent) {
    Say(state.trouble, "the undo position is not stored");
  } else if (*index >= *steps) {
    Say(state.trouble, "the undo position (" + std::to_string(*index + 1ULL) + ") is outside the " +
                           Count(*steps, "state", "states") + " kept");
  } else {
    state.historyChecks = true;
    state.steps = *steps;
    state.index = *index;
  }
  return state;
}

}  // namespace paint
