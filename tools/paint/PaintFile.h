#pragma once
// The sprite file being painted: its records as opened (or one new record),
// the one being painted, the bytes Save writes and what the viewer's loader
// makes of them.
#include <cstddef>
#include <string>
#include <vector>

#include "platform/host/files/SpriteFileWords.h"
#include "sprite/SpriteRecord.h"

namespace paint {

// The most records a file in the painter may have (the limit the words on
// a refused file give).
constexpr size_t kMaxFileRecords = host::kPainterMostRecords;

// The records of a file's bytes; false, saying why for the user in the words
// the viewer and scftool use too, when it is not a sprite file (empty, or
// not a whole number of 941-byte records) or one of more records than the
// painter holds.
bool SplitSpriteFile(const std::string& bytes, const std::string& fileName,
                     std::vector<SpriteRecord>& records, std::string& error);

// The refusal of a file of size bytes, more than the painter holds.
std::string TooLarge(const std::string& fileName, double size);

// The file's bytes: every record as it was, byte for byte.
std::string FileBytes(const std::vector<SpriteRecord>& records);

// The record scfview loads from the file (it asks for the empty name), by
// running its loader on the bytes: its index, or -1 with the loader's
// report in says; says also tells why that record, in words.
struct ViewerChoice {
  int index = -1;
  std::string says;
  std::string words;  // as scftool list says it
};
ViewerChoice ViewerChoiceOf(const std::vector<SpriteRecord>& records);

// Puts the name typed (UTF-8) into the record in code page 437, the PC's
// character set, the bytes after it zero as scftool import leaves them;
// false, saying why, for a character the code page has not or a name of
// more than 40 bytes.
bool SetName(SpriteRecord& record, const std::string& typed, std::string& error);

// The record's name as text (UTF-8), each byte its code page 437 character.
std::string NameText(const SpriteRecord& record);

}  // namespace paint
