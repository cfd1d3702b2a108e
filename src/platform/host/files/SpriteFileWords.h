#pragma once
// Why a sprite file is refused, in the one wording the viewer's page, the
// painter and scftool all show. Written into the caller's buffer, with no
// heap and no strings, so that the viewer's module takes it for little.
#include <cstddef>
#include <cstdint>

namespace host {

// The most records a file in the painter may have: its records are copied a
// few times over in the module's memory and stored whole in the browser.
constexpr uint64_t kPainterMostRecords = 100000;

// Who refuses the file. The page's painter brings in every picture the
// browser decodes, so a picture that reaches these words is one it could
// not, and it holds at most kPainterMostRecords; the viewer and scftool
// take no picture as a sprite file and point to scftool import.
enum class FileReader { kViewer, kPainter, kScftool };

// The pictures told apart by their first bytes; kPictureHeadBytes of them
// are enough.
enum class PictureKind { kNone, kPng, kGif, kJpeg, kWebp };
constexpr size_t kPictureHeadBytes = 12;
PictureKind PictureKindOf(const unsigned char* head, size_t length);
const char* PictureKindName(PictureKind kind);  // "PNG", ...; "" for none

// Why reader refuses a file of size bytes that starts with head (as much of
// its start as the caller has, kPictureHeadBytes at most needed), named by
// subject (the name as host::Quoted shows it, or words such as "its file"):
// written into out, cut to capacity and ended by a 0; its length. 0, and
// out "", when the size says nothing against the file.
size_t SpriteFileTrouble(const char* subject, uint64_t size, const unsigned char* head,
                         size_t headLength, FileReader reader, char* out, size_t capacity);

// Room in out for any trouble of a subject host::Quoted made.
constexpr size_t kFileTroubleBytes = 512;

}  // namespace host
