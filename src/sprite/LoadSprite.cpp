#include "sprite/LoadSprite.h"

#include "errors/UpperCase.h"
#include "platform/Crt.h"
#include "platform/System.h"

namespace {

RecordFile SpriteFile;

// Text mode, the report on the first line, exit code 1.
[[noreturn]] void Report(const PString& Line) {
  TextMode(CO80);
  Write(Line);
  WriteLn();
  Halt(1);
}

[[noreturn]] void FileReport(const PString& FileName) {
  PString line = Str("Sprite file not found - ");
  StrAppend(line, UpperCase(FileName));
  Report(line);
}

[[noreturn]] void SpriteReport(const PString& FileName, const PString& SpriteName) {
  PString line = Str("Sprite not found - ");
  StrAppend(line, UpperCase(FileName));
  StrAppend(line, Str(" | "));
  StrAppend(line, UpperCase(SpriteName));
  Report(line);
}

bool NameMatches(const PString& SpriteName, const SpriteRecord& Sprite) {
  // The stored length byte counts as it stands, even past the 40 characters.
  return StrEqualRaw(SpriteName, reinterpret_cast<const uint8_t*>(&Sprite));
}

}  // namespace

void LoadSprite(PString FileName, PString SpriteName, SpriteRecord& Sprite) {
  if (!StrContains(FileName, '.')) StrAppend(FileName, Str(".SCF"));

  // The loader only reads, so it opens for reading only: a read-only
  // sprite file loads.
  uint8_t savedFileMode = FileMode;
  FileMode = 0;
  Assign(SpriteFile, FileName);
  SetIOChecks(false);
  Reset(SpriteFile, sizeof(SpriteRecord));
  SetIOChecks(true);
  if (IOResult() != 0) FileReport(FileName);

  int32_t count = 0;
  Reset(SpriteFile, sizeof(SpriteRecord));
  while (!Eof(SpriteFile)) {
    Read(SpriteFile, &Sprite);
    ++count;
  }

  if (count > 1) {
    // The record still held from the count, the file's last, is compared
    // first, before any record is read.
    Reset(SpriteFile, sizeof(SpriteRecord));
    while (!NameMatches(SpriteName, Sprite) && !Eof(SpriteFile)) {
      Read(SpriteFile, &Sprite);
    }
    if (!NameMatches(SpriteName, Sprite)) SpriteReport(FileName, SpriteName);
    Close(SpriteFile);
  } else {
    // One record, or none: for an empty file this read, with the automatic
    // stop on, is what ends the run with runtime error 100.
    Reset(SpriteFile, sizeof(SpriteRecord));
    Read(SpriteFile, &Sprite);
    Close(SpriteFile);
  }
  FileMode = savedFileMode;

  // -1 is "no pixel" in files; in memory only 0 means that.
  for (int8_t& pixel : Sprite.Pixels) {
    if (pixel == -1) pixel = 0;
  }
}
