#pragma once
// The file's records as the painter changes them: a new empty record, a
// copy, one taken out, one moved; the record being painted follows.
#include <cstddef>
#include <string>
#include <vector>

#include "sprite/SpriteRecord.h"

namespace paint {

enum class RecordChange { kAdd, kDuplicate, kDelete, kUp, kDown };

// Makes the change at record editing: kAdd puts an empty record with the
// empty name at the end (as scftool import --append does), kDuplicate a
// copy after it, kDelete takes it out, kUp and kDown swap it with its
// neighbour. editing is then the new record, the moved one, or the one
// after the deleted (the one before, at the end). False, saying why, when
// the change cannot be made; the file is then as it was.
bool ChangeRecords(std::vector<SpriteRecord>& file, size_t& editing, RecordChange change,
                   std::string& error);

}  // namespace paint
