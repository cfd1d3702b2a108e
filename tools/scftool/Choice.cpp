#include "Choice.h"

#include <cstring>

#include "SpriteFile.h"
#include "platform/PString.h"

namespace scftool {
namespace {

bool NameIs(const std::string& spriteName, const SpriteRecord& record) {
  PString wanted{};
  wanted.Length = static_cast<uint8_t>(spriteName.size());
  std::memcpy(wanted.Chars, spriteName.data(), spriteName.size());
  return StrEqualRaw(wanted, reinterpret_cast<const uint8_t*>(&record));
}

bool SameAsLoaded(const SpriteRecord& record, const SpriteRecord& loaded) {
  SpriteRecord asLoaded = AsLoaded(record);
  return std::memcmp(&asLoaded, &loaded, sizeof loaded) == 0;
}

std::string Quoted(const std::string& name) {
  return QuotedName(BlankRecord(name.substr(0, SpriteNameCapacity))) +
         (name.size() > SpriteNameCapacity ? "..." : "");
}

}  // namespace

int ChosenIndex(const RecordSource& records, const std::string& spriteName,
                const LoadOutcome& outcome) {
  if (!outcome.loaded || records.count == 0) return -1;
  if (records.count == 1) return SameAsLoaded(records.at(0), outcome.record) ? 0 : -1;
  auto taken = [&](size_t i) {
    SpriteRecord record = records.at(i);
    return NameIs(spriteName, record) && SameAsLoaded(record, outcome.record);
  };
  if (taken(records.count - 1)) return static_cast<int>(records.count - 1);
  for (size_t i = 0; i < records.count; ++i) {
    if (taken(i)) return static_cast<int>(i);
  }
  return -1;
}

std::string ChoiceReason(const RecordSource& records, const std::string& spriteName, int index) {
  std::string wanted = spriteName.empty() ? "the empty name" : "the name " + Quoted(spriteName);
  if (index < 0) {
    return "no record: none has " + wanted;
  }
  std::string number = "record " + std::to_string(index + 1);
  if (records.count == 1) return number + ", the only one: it is taken whatever its name";
  size_t last = records.count - 1;
  std::string others;
  size_t named = 0;
  for (size_t i = 0; i < records.count; ++i) {
    if (static_cast<int>(i) == index || !NameIs(spriteName, records.at(i))) continue;
    if (++named <= kMostNamed) others += (others.empty() ? "" : ", ") + std::to_string(i + 1);
  }
  if (named > kMostNamed) others += " and " + std::to_string(named - kMostNamed) + " more";
  if (static_cast<size_t>(index) == last) {
    std::string reason = number + ", the last, which has " + wanted +
                         ": the loader compares the last record, still held from counting the "
                         "records, before it reads any other";
    if (!others.empty()) reason += " (so not record " + others + ", which has it too)";
    return reason;
  }
  std::string reason = number + ", the first that has " + wanted +
                       " (the last record, compared first, has " + QuotedName(records.at(last)) +
                       ")";
  if (!others.empty()) reason += "; record " + others + " has it too";
  return reason;
}

std::string LoaderWords(const RecordSource& records, int index) {
  std::string words = "scfview loads " + ChoiceReason(records, "", index);
  if (index < 0) words += "\nscfview stops with \"Sprite not found - TEST.SCF | \" and exit code 1";
  return words;
}

}  // namespace scftool
