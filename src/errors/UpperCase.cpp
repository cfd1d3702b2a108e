/*
 * Works on its own copy, so the caller's string stays unchanged.
 */
#include "errors/UpperCase.h"

#include "platform/System.h"

PString UpperCase(PString S) {
  for (uint8_t i = 0; i < S.Length; ++i) S.Chars[i] = UpCase(S.Chars[i]);
  return S;
}
