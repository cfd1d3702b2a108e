#include "FileRecords.h"

#include <utility>

#include "PaintFile.h"
#include "SpriteFile.h"

namespace paint {

bool ChangeRecords(std::vector<SpriteRecord>& file, size_t& editing, RecordChange change,
                   std::string& error) {
  if (editing >= file.size()) {
    error = "there is no record " + std::to_string(editing + 1) + " to change";
    return false;
  }
  bool adds = change == RecordChange::kAdd || change == RecordChange::kDuplicate;
  if (adds && file.size() >= kMaxFileRecords) {
    error = "the painter holds files of up to " + std::to_string(kMaxFileRecords) + " records";
    return false;
  }
  switch (change) {
    case RecordChange::kAdd:
      file.push_back(scftool::BlankRecord(""));
      editing = file.size() - 1;
      return true;
    case RecordChange::kDuplicate:
      file.insert(file.begin() + static_cast<std::ptrdiff_t>(editing) + 1, file[editing]);
      ++editing;
      return true;
    case RecordChange::kDelete:
      if (file.size() == 1) {
        error = "a sprite file holds one record at least: this is its only one";
        return false;
      }
      file.erase(file.begin() + static_cast<std::ptrdiff_t>(editing));
      if (editing == file.size()) --editing;
      return true;
    case RecordChange::kUp:
    case RecordChange::kDown: {
      bool up = change == RecordChange::kUp;
      if (up ? editing == 0 : editing + 1 == file.size()) {
        error = std::string("record ") + std::to_string(editing + 1) + " is already the " +
                (up ? "first" : "last");
        return false;
      }
      size_t other = up ? editing - 1 : editing + 1;
      std::swap(file[editing], file[other]);
      editing = other;
      return true;
    }
  }
  error = "no such change";
  return false;
}

}  // namespace paint
