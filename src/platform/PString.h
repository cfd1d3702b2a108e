#pragma once
// Length-prefixed strings of capacity 255, the program's one string type.
// Byte 0 holds the length; only that many of the following bytes count.
#include <cstdint>

struct PString {
  uint8_t Length;
  char Chars[255];
};

// Sets S to the bytes of a zero-terminated text, cut at 255 characters.
void StrAssign(PString& S, const char* Text);
// A new string holding a zero-terminated text.
PString Str(const char* Text);
// Appends Tail to S; whatever does not fit into 255 characters is dropped.
void StrAppend(PString& S, const PString& Tail);
// True when S holds the character C anywhere.
bool StrContains(const PString& S, char C);
// Equal length and equal bytes; case counts, nothing is trimmed.
bool StrEqual(const PString& A, const PString& B);
// As StrEqual, against a length-prefixed string stored at Raw. The stored
// length is taken as it stands, so a length above the stored capacity makes
// the comparison read on past it; the caller vouches that Raw has 256 bytes.
bool StrEqualRaw(const PString& A, const uint8_t* Raw);
