#include "platform/host/files/SpriteFileWords.h"

#include <cstring>

#include "sprite/SpriteRecord.h"

namespace host {
namespace {

constexpr uint64_t kRecordBytes = sizeof(SpriteRecord);

// Text put into the caller's buffer, cut where it ends. Called, never
// inlined: the viewer's module keeps one copy of each.
struct Writer {
  char* at;
  char* last;  // where the ending 0 goes at the latest

  [[gnu::noinline]] void Put(const char* text) {
    while (*text != 0 && at < last) *at++ = *text++;
  }
  [[gnu::noinline]] void Put(uint64_t number) {
    char digits[20];
    int count = 0;
    do {
      digits[count++] = static_cast<char>('0' + number % 10);
      number /= 10;
    } while (number != 0);
    while (count > 0 && at < last) *at++ = digits[--count];
  }
  // "1 record", "2 records".
  void Count(uint64_t number, const char* thing) {
    Put(number);
    Put(" ");
    Put(thing);
    if (number != 1) Put("s");
  }
};

bool StartsWith(const unsigned char* head, size_t length, size_t at, const char* signature) {
  size_t signatureLength = std::strlen(signature);
  return length >= at + signatureLength && std::memcmp(head + at, signature, signatureLength) == 0;
}

}  // namespace

PictureKind PictureKindOf(const unsigned char* head, size_t length) {
  if (StartsWith(head, length, 0, "\x89PNG\r\n\x1a\n")) return PictureKind::kPng;
  if (StartsWith(head, length, 0, "GIF87a") || StartsWith(head, length, 0, "GIF89a"))
    return PictureKind::kGif;
  if (StartsWith(head, length, 0, "\xFF\xD8\xFF")) return PictureKind::kJpeg;
  if (StartsWith(head, length, 0, "RIFF") && StartsWith(head, length, 8, "WEBP"))
    return PictureKind::kWebp;
  return PictureKind::kNone;
}

const char* PictureKindName(PictureKind kind) {
  switch (kind) {
    case PictureKind::kPng:
      return "PNG";
    case PictureKind::kGif:
      return "GIF";
    case PictureKind::kJpeg:
      return "JPEG";
    case PictureKind::kWebp:
      return "WebP";
    case PictureKind::kNone:
      break;
  }
  return "";
}

size_t SpriteFileTrouble(const char* subject, uint64_t size, const unsigned char* head,
                         size_t headLength, FileReader reader, char* out, size_t capacity) {
  if (capacity == 0) return 0;
  Writer words{out, out + capacity - 1};
  uint64_t whole = size / kRecordBytes;
  uint64_t over = size % kRecordBytes;
  bool tooLarge = reader == FileReader::kPainter && size > kPainterMostRecords * kRecordBytes;
  if (size == 0) {
    words.Put(subject);
    words.Put(" is empty: a sprite file holds one or more records of ");
    words.Put(kRecordBytes);
    words.Put(" bytes");
  } else if (tooLarge) {
    // Said before the bytes over: the painter does not read a file this large.
    words.Put(subject);
    words.Put(" is ");
    words.Put(size);
    words.Put(" bytes: the painter holds files of up to ");
    words.Put(kPainterMostRecords);
    words.Put(" records (");
    words.Put(kPainterMostRecords * kRecordBytes);
    words.Put(" bytes); scftool works on larger ones");
  } else if (over != 0) {
    words.Put(subject);
    words.Put(" is ");
    words.Put(size);
    words.Put(" bytes: ");
    words.Count(whole, "whole record");
    words.Put(" of ");
    words.Put(kRecordBytes);
    words.Put(" bytes and ");
    words.Count(over, "byte");
    words.Put(" over");
    const char* picture = PictureKindName(PictureKindOf(head, headLength));
    if (*picture == 0) {
      words.Put("; a sprite file holds whole records only");
    } else {
      words.Put("; it looks like a ");
      words.Put(picture);
      words.Put(" picture, not a sprite file");
      words.Put(reader == FileReader::kPainter
                    ? ", but the browser could not decode it"
                    : ": make one of it with scftool import PICTURE -o SPRITE.SCF --name \"\"");
    }
  }
  *words.at = 0;
  return static_cast<size_t>(words.at - out);
}

}  // namespace host
