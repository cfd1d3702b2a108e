#include "platform/PString.h"

void StrAssign(PString& S, const char* Text) {
  uint8_t n = 0;
  while (n < 255 && Text[n] != 0) {
    S.Chars[n] = Text[n];
    ++n;
  }
  S.Length = n;
}

PString Str(const char* Text) {
  PString s;
  StrAssign(s, Text);
  return s;
}

void StrAppend(PString& S, const PString& Tail) {
  for (uint8_t i = 0; i < Tail.Length && S.Length < 255; ++i) {
    S.Chars[S.Length++] = Tail.Chars[i];
  }
}

bool StrContains(const PString& S, char C) {
  for (uint8_t i = 0; i < S.Length; ++i) {
    if (S.Chars[i] == C) return true;
  }
  return false;
}

bool StrEqualRaw(const PString& A, const uint8_t* Raw) {
  if (A.Length != Raw[0]) return false;
  for (uint8_t i = 0; i < A.Length; ++i) {
    if (static_cast<uint8_t>(A.Chars[i]) != Raw[1 + i]) return false;
  }
  return true;
}

bool StrEqual(const PString& A, const PString& B) { return StrEqualRaw(A, &B.Length); }
