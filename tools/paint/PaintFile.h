#pragma once
// The sprite file being painted: its records as opened (or one new record),
// the one being painted, the bytes Save writes and what the viewer's loader
// makes of them.
#include <string>
#include <vector>

#include "sprite/SpriteRecord.h"

namespace paint {

// The records of a file's bytes; false, saying why for the user, when it is
// not a sprite file (empty, or not a whole number of 941-byte records).
bool SplitSpriteFile(const std::string& bytes, const std::string& fileName,
                     std::vector<SpriteRecord>& records, std::string& error);

// The file's bytes: every record as it was, byte for byte.
std::string FileBytes(const std::vector<SpriteRecord>& records);

// The record scfview loads from the file (it asks for the empty name), by
// running its loader on the bytes: its index, or -1 with the loader's
// report in says; says also tells why that record, in words.
struct ViewerChoice {
  int index = -1;
  std::string says;
};
ViewerChoice ViewerChoiceOf(const std::vector<SpriteRecord>& records);

// Puts a name of at most 40 bytes into the record, the bytes after it zero
// as scftool import leaves them; false, saying why, for a longer one.
bool SetName(SpriteRecord& record, const std::string& name, std::string& error);

}  // namespace paint
