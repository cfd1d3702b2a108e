#pragma once
// Which record of a file the viewer's loader took, and why, in words.
#include <string>
#include <vector>

#include "HostedSystem.h"
#include "SpriteFile.h"
#include "sprite/SpriteRecord.h"

namespace scftool {

// The index of the record the loader returned for the wanted name, among
// the file's records, or -1 if none is it. Records that are byte for byte
// the same are told apart as the loader's search order does: the file's
// last record is compared first, then the others in file order.
int ChosenIndex(const RecordSource& records, const std::string& spriteName,
                const LoadOutcome& outcome);
inline int ChosenIndex(const std::vector<SpriteRecord>& records, const std::string& spriteName,
                       const LoadOutcome& outcome) {
  return ChosenIndex(RecordsOf(records), spriteName, outcome);
}

// "record 3, the last: ..." for the index ChosenIndex gave.
// Past kMostNamed others that have the name too, the rest are counted.
std::string ChoiceReason(const RecordSource& records, const std::string& spriteName, int index);
inline std::string ChoiceReason(const std::vector<SpriteRecord>& records,
                                const std::string& spriteName, int index) {
  return ChoiceReason(RecordsOf(records), spriteName, index);
}
constexpr size_t kMostNamed = 20;

// What scftool list says of the record scfview loads from the file (index
// as ChosenIndex gave it, -1 for none): one line, or two when it stops.
std::string LoaderWords(const RecordSource& records, int index);
inline std::string LoaderWords(const std::vector<SpriteRecord>& records, int index) {
  return LoaderWords(RecordsOf(records), index);
}

}  // namespace scftool
