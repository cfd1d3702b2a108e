#include "StoredState.h"

#include <algorithm>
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

// The packed records' parts, read in their order; each returns what did
// not check, or empty.
class RecordsReader {
 public:
  RecordsReader(const std::string& packed, size_t records, size_t editing)
      : reader_(packed), records_(records), editing_(editing) {}

  std::string Check() {
    std::vector<uint32_t> ids;
    if (!Ids(ids)) return kCut;
    if (ids.size() != records_) {
      return "the records' ids are " + Count(ids.size(), "id", "ids") + " for the file's " +
             Count(records_, "record", "records");
    }
    if (!Distinct(ids)) return "two records have one id";
    std::string trouble = Histories(ids);
    if (!trouble.empty()) return trouble;
    std::optional<uint32_t> done = reader_.Number();
    std::optional<uint32_t> undone = reader_.Number();
    if (!done || !undone) return kCut;
    if (*done > kFileChangeLimit || *undone > kFileChangeLimit) {
      return "more changes of the records are kept than " + std::to_string(kFileChangeLimit);
    }
    size_t bytes = 0;
    for (uint32_t i = 0; i < *done + *undone; ++i) {
      trouble = Change(i + 1, bytes);
      if (!trouble.empty()) return trouble;
    }
    if (!reader_.AtEnd()) return "the records' part has bytes over";
    return "";
  }

 private:
  static constexpr const char* kCut = "the records' part is cut short";

  bool Ids(std::vector<uint32_t>& ids) {
    std::optional<uint32_t> count = reader_.Number();
    if (!count || *count > kMaxFileRecords) return false;
    for (uint32_t i = 0; i < *count; ++i) {
      std::optional<uint32_t> id = reader_.Number();
      if (!id) return false;
      ids.push_back(*id);
    }
    return true;
  }

  static bool Distinct(std::vector<uint32_t> ids) {
    std::sort(ids.begin(), ids.end());
    return std::adjacent_find(ids.begin(), ids.end()) == ids.end();
  }

  std::string Histories(const std::vector<uint32_t>& ids) {
    std::optional<uint32_t> count = reader_.Number();
    if (!count) return kCut;
    if (*count >= std::max<size_t>(records_, 1))
      return "more histories are kept than records not painted";
    std::vector<uint32_t> seen;
    size_t bytes = 0;
    for (uint32_t i = 0; i < *count; ++i) {
      std::optional<uint32_t> id = reader_.Number();
      std::optional<uint32_t> index = reader_.Number();
      std::optional<uint32_t> states = reader_.Number();
      if (!id || !index || !states) return kCut;
      std::string which = "the history of record id " + std::to_string(*id);
      auto at = std::find(ids.begin(), ids.end(), *id);
      if (at == ids.end()) return which + " is of no record of the file";
      if (static_cast<size_t>(at - ids.begin()) == editing_) return which + " is the painted one's";
      seen.push_back(*id);
      if (*states == 0 || *states > kStepLimit + 1) {
        return which + " holds " + Count(*states, "state", "states");
      }
      if (*index >= *states) return which + ": its undo position is outside its states";
      for (uint32_t j = 0; j < *states; ++j) {
        std::optional<Packed> state = reader_.Value();
        if (!state) return kCut;
        if (state->bytes.size() != kStepBytes) return which + ": a state is not 900 bytes";
        bytes += kStepBytes;
        if (bytes > kRecordHistoryBytes) return "the records' histories are over their bound";
      }
    }
    if (!Distinct(seen)) return "a record has two histories";
    return "";
  }

  std::string Change(uint32_t number, size_t& bytes) {
    std::string which = "change " + std::to_string(number) + " of the records";
    std::optional<uint32_t> kind = reader_.Number();
    std::optional<uint32_t> renamed = reader_.Number();
    std::optional<uint32_t> editing = reader_.Number();
    std::vector<uint32_t> before, after;
    if (!kind || !renamed || !editing || !Ids(before) || !Ids(after)) return kCut;
    std::optional<Packed> file = reader_.Value();
    std::optional<Packed> text = reader_.Value();
    if (!file || !text) return kCut;
    if (*kind > kRenameChange) return which + " is of no kind";
    auto change = static_cast<RecordChange>(*kind);
    bool rename = *kind == kRenameChange;
    std::vector<SpriteRecord> records;
    std::string error;
    if (file->length == kAbsent || !SplitSpriteFile(file->bytes, "its file", records, error)) {
      return which + ": its file does not check";
    }
    bytes += file->bytes.size();
    if (bytes > kFileChangeBytes) return "the changes of the records are over their bound";
    size_t count = records.size();
    if (*editing >= count || before.size() != count || !Distinct(before) || !Distinct(after)) {
      return which + ": its records do not match its file";
    }
    size_t grows = change == RecordChange::kAdd || change == RecordChange::kDuplicate ? 1 : 0;
    size_t shrinks = change == RecordChange::kDelete ? 1 : 0;
    bool possible = (change != RecordChange::kDelete || count > 1) &&
                    (change != RecordChange::kUp || *editing > 0) &&
                    (change != RecordChange::kDown || *editing + 1 < count);
    if (!possible || after.size() != count + grows - shrinks) {
      return which + ": it cannot be made of its file";
    }
    bool named = text->length != kAbsent;
    if (rename != named || rename != (*renamed != kAbsent) ||
        text->bytes.size() > kTypedNameBytes ||
        (rename && std::find(before.begin(), before.end(), *renamed) == before.end())) {
      return which + ": its name does not check";
    }
    return "";
  }

  PackedReader reader_;
  size_t records_;
  size_t editing_;
};

}  // namespace

std::string CheckStoredRecords(const std::string& packed, size_t records, size_t editing) {
  return RecordsReader(packed, records, editing).Check();
}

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
