/*
 * Checks the length-counted strings, their upper-casing and the quoting of text meant for a
 * terminal. Text and Bytes convert between PString and std::string, so the cases can be written as
 * plain literals.
 */
#include <gtest/gtest.h>

#include <string>

#include "errors/UpperCase.h"
#include "platform/PString.h"
#include "platform/host/files/Quoted.h"

namespace {

std::string Text(const PString& s) { return std::string(s.Chars, s.Length); }

// Takes at most 255 bytes, as the length is a single byte.
PString Bytes(const std::string& bytes) {
  PString s;
  s.Length = static_cast<uint8_t>(bytes.size());
  for (size_t i = 0; i < bytes.size(); ++i) s.Chars[i] = bytes[i];
  return s;
}

}  // namespace

TEST(UpperCase, CapitalisesAToZOnly) {
  // The characters next to a and z, ` and {, must stay as they are.
  const std::pair<std::string, std::string> cases[] = {
      {"test.SCF", "TEST.SCF"},   {"", ""}, {"0123.\\|..", "0123.\\|.."}, {"az{`@AZ", "AZ{`@AZ"},
      {"\x84x\xff", "\x84X\xff"},  // bytes above 127 stay as they are
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(Text(UpperCase(Bytes(in))), out) << in;
}

TEST(PString, AppendStopsAtCapacityAndComparesLengthAndBytes) {
  PString s = Str("");
  // Offers 300 characters. After 25 rounds 250 are in, and the next one fits only 01234, so the
  // last place, 254, holds '4'.
  for (int i = 0; i < 30; ++i) StrAppend(s, Str("0123456789"));
  EXPECT_EQ(s.Length, 255);
  EXPECT_EQ(s.Chars[254], '4');
  EXPECT_TRUE(StrEqual(Str("abc"), Str("abc")));
  EXPECT_FALSE(StrEqual(Str("abc"), Str("ABC")));
  EXPECT_FALSE(StrEqual(Str("abc"), Str("abc ")));
  EXPECT_TRUE(StrEqual(Str(""), Bytes("")));
  EXPECT_TRUE(StrContains(Str("a/b.c/d"), '.'));
  EXPECT_FALSE(StrContains(Str("test"), '.'));
}

TEST(Quoted, EscapesWhatATerminalWouldObeyAndCutsLongText) {
  struct Case {
    std::string text;
    size_t limit;
    std::string shown;
  };
  // The limit leaves out the dots after a cut: 198 letters and two quotes make 200. An escape
  // counts as four characters, so ab and \x01 in quotes would need 8 where 6 are allowed.
  const Case cases[] = {
      {"test.SCF", 200, "\"test.SCF\""},
      {"", 200, "\"\""},
      {"\x1B]0;title\x07", 200, "\"\\x1B]0;title\\x07\""},
      {"a\"b\\c\x7F\xC3\xA9", 200, "\"a\\x22b\\x5Cc\\x7F\\xC3\\xA9\""},
      {"abcdef", 8, "\"abcdef\""},      // just fits, quotes counted
      {"abcdefg", 8, "\"abcdef\"..."},  // cut after a whole character
      {"ab\x01", 6, "\"ab\"..."},       // never half an escape
      {std::string(131072, 'x'), 200, "\"" + std::string(198, 'x') + "\"..."},
  };
  for (const Case& c : cases) EXPECT_EQ(host::Quoted(c.text, c.limit), c.shown) << c.shown;
}
