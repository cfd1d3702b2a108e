// The terminal's key bytes as the machine's keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/displays/terminal/TerminalKeys.h"
#include "support/KeyText.h"

using host::KeyEvent;
using host::TerminalKeyDecoder;

namespace {

// Keys as text: "c65" a character, "x77" an extended key, "break".
std::string Describe(const KeyEvent& key) {
  switch (key.kind) {
    case KeyEvent::Kind::Character:
      return "c" + std::to_string(key.code);
    case KeyEvent::Kind::Extended:
      return "x" + std::to_string(key.code);
    case KeyEvent::Kind::Break:
      return "break";
  }
  return "?";
}

// Feeds the bytes; "|" in them stands for the timeout running out there.
// The timeout also runs out at the end.
std::string Decode(const std::string& bytes) {
  TerminalKeyDecoder decoder;
  std::string keys;
  auto add = [&](std::optional<KeyEvent> key) {
    if (key) keys += (keys.empty() ? "" : " ") + Describe(*key);
  };
  for (char b : bytes) {
    if (b == '|') {
      add(decoder.Timeout());
    } else {
      add(decoder.Feed(static_cast<uint8_t>(b)));
    }
  }
  add(decoder.Timeout());
  EXPECT_FALSE(decoder.InSequence());
  return keys;
}

struct Case {
  const char* bytes;
  const char* keys;
};

void ExpectAll(const std::vector<Case>& cases) {
  for (const Case& c : cases) EXPECT_EQ(Decode(c.bytes), c.keys) << "bytes: " << c.bytes;
}

}  // namespace

TEST(TerminalKeys, CharactersAndControlKeys) {
  ExpectAll({
      {"M", "c77"},
      {"Kk 7~", "c75 c107 c32 c55 c126"},
      {"\r", "c13"},
      {"\t", "c9"},
      {"\x7f", "c8"},
      {"\b", "c8"},
      {"\x03", "break"},
      {"\x1a", "c26"},
  });
}

TEST(TerminalKeys, NulIsCtrlAt) { EXPECT_EQ(Decode(std::string(1, '\0')), "x3"); }

TEST(TerminalKeys, CursorAndEditingKeysInCsiAndSs3Forms) {
  ExpectAll({
      {"\x1b[A\x1b[B\x1b[C\x1b[D", "x72 x80 x77 x75"},
      {"\x1bOA\x1bOB\x1bOC\x1bOD", "x72 x80 x77 x75"},
      {"\x1b[H\x1b[F\x1bOH\x1bOF", "x71 x79 x71 x79"},
      {"\x1b[1~\x1b[7~\x1b[4~\x1b[8~", "x71 x71 x79 x79"},
      {"\x1b[2~\x1b[3~\x1b[5~\x1b[6~", "x82 x83 x73 x81"},
      {"\x1b[1;1C\x1b[3;1~", "x77 x83"},  // modifier 1 is none
      {"\x1b[Z", "x15"},
  });
}

TEST(TerminalKeys, FunctionKeysInEveryForm) {
  ExpectAll({
      {"\x1bOP\x1bOQ\x1bOR\x1bOS", "x59 x60 x61 x62"},
      {"\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~", "x59 x60 x61 x62 x63"},
      {"\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~", "x64 x65 x66 x67 x68"},
      {"\x1b[[A\x1b[[E", "x59 x63"},  // the Linux console
      {"\x1b[P\x1b[1P", "x59 x59"},
  });
}

TEST(TerminalKeys, LoneEscapeWaitsForTheTimeout) {
  TerminalKeyDecoder decoder;
  EXPECT_FALSE(decoder.Feed(0x1b));
  EXPECT_TRUE(decoder.InSequence());
  auto key = decoder.Timeout();
  ASSERT_TRUE(key);
  EXPECT_EQ(Describe(*key), "c27");
  EXPECT_FALSE(decoder.InSequence());
  ExpectAll({
      {"\x1b|M", "c27 c77"},
      {"\x1b\x1b", "c27 c27"},
      {"\x1b\x1b[C", "c27 x77"},
      {"\x1b\x03", "break"},
  });
}

TEST(TerminalKeys, UnknownSequencesAreDroppedWhole) {
  ExpectAll({
      {"\x1b[99~M", "c77"},
      {"\x1b[1;5CM", "c77"},          // Ctrl+Right
      {"\x1b[3;2~\x1bO5PM", "c77"},   // Shift+Del, Ctrl+F1 (old form)
      {"\x1b[?1;2cM", "c77"},         // a device attributes report
      {"\x1b[<0;10;20MM", "c77"},     // a mouse report
      {"\x1b[200~M", "c77"},          // a paste bracket
      {"\x1b[12;34;56;78~M", "c77"},  // too many parameters
      {"\x1b[1:2CM", "c77"},          // sub-parameters
      {"\x1b[1 qM", "c77"},           // an intermediate byte
      {"\x1b[123456789012345678901234567890CM", "c77"},
      {"\x1bOxM", "c77"},
      {"\x1b[[ZM", "c77"},
      {"\x1bmM", "c77"},          // Alt+m
      {"\x1b\rM", "c77"},         // Alt+Enter
      {"\x1b\xc3\xa9M", "c77"},   // Alt+e acute
      {"\x1b[1;|AM", "c65 c77"},  // cut short by the timeout
      {"\x1b[|", ""},
  });
}

TEST(TerminalKeys, ASequenceCutShortGivesWayToWhatFollows) {
  ExpectAll({
      {"\x1b[1\x1b[C", "x77"},
      {"\x1b[1\x03", "break"},
      {"\x1b[1\rM", "c13 c77"},
      {"\x1bO\x1bOD", "x75"},
  });
}

TEST(TerminalKeys, Utf8CharactersBecomeCodePage437) {
  ExpectAll({
      {"\xc3\xa9", "c130"},  // e acute
      {"\xc3\x87\xc3\xbf", "c128 c152"},
      {"\xe2\x96\x91", "c176"},      // light shade
      {"\xc2\xa0", "c255"},          // no-break space
      {"\xe2\x82\xac", ""},          // the euro sign is not in the code page
      {"\xf0\x9f\x98\x80M", "c77"},  // nor is an emoji
      {"\xc3M", "c77"},              // a lead byte without its continuation
      {"\xa9\xffM", "c77"},          // stray bytes
      {"\xc1\x8d", ""},              // an over-long form
      {"\xc3|\xa9", ""},
  });
}

TEST(TerminalKeys, BytesFedOneByOneOrAllAtOnceGiveTheSameKeys) {
  // Every byte goes through Feed on its own; what matters is that no split
  // of a read changes the result, which the timeout marks alone can do.
  const std::string input = "\x1b[C\x1bOD\x1b[15~M\xc3\xa9\x1b[1;5A\x1b";
  EXPECT_EQ(Decode(input), "x77 x75 x63 c77 c130 c27");
}

namespace {

// The answers and mouse reports the bytes carry, as text, and the keys
// between them as Decode gives them.
std::string Replies(const std::string& bytes) {
  TerminalKeyDecoder decoder;
  std::string out;
  auto add = [&](const std::string& item) { out += (out.empty() ? "" : " ") + item; };
  for (char b : bytes) {
    if (auto key = decoder.Feed(static_cast<uint8_t>(b))) add(Describe(*key));
    if (auto reply = decoder.TakeReply()) {
      const char* kinds[] = {"attributes", "kitty", "geometry", "pixels", "cells", "mouse", "cell"};
      std::string item = kinds[static_cast<int>(reply->kind)];
      item += reply->yes ? "+" : "-";
      if (reply->kind == host::TerminalReply::Kind::Mouse) item += std::to_string(reply->button);
      if (reply->width || reply->height) {
        item += ":" + std::to_string(reply->width) + "x" + std::to_string(reply->height);
      }
      add(item);
    }
  }
  if (auto key = decoder.Timeout()) add(Describe(*key));
  return out;
}

}  // namespace

TEST(TerminalKeys, AnswersAndMouseReportsAreNoKeys) {
  struct Answer {
    std::string bytes;
    const char* replies;
  };
  const Answer cases[] = {
      {"\x1b[?62;4;22c", "attributes+"},
      {"\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c", "attributes-"},
      {"\x1b[?1;2c", "attributes-"},
      {"\x1b[?4c", "attributes-"},  // the first is the terminal's class, not a feature
      {"\x1b_Gi=31;OK\x1b\\", "kitty+"},
      {"\x1b_Gi=31;ENOTSUPPORTED:no\x1b\\", "kitty-"},
      {"\x1b_Gi=31;OK\x07", "kitty+"},
      {"\x1b[?2;0;1000;1000S", "geometry-:1000x1000"},
      {"\x1b[?2;3;0S", "geometry-"},
      {"\x1b[4;960;1280t", "pixels-:1280x960"},
      {"\x1b[8;48;160t", "cells-:160x48"},
      {"\x1b[6;19;9t", "cell-:9x19"},
      {"\x1b[<65;10;5M", "mouse-65:10x5"},
      {"\x1b[<0;3;4m", "mouse+0:3x4"},
      // Strings the display never asked for are swallowed whole, keys after them kept.
      {"\x1bP1$r0m\x1b\\M", "c77"},
      {"\x1b]11;rgb:0000/0000/0000\x07K", "c75"},
      {"\x1b_Gi=31;OK\x1b[A", "x72"},  // an Escape that ends the string begins a key
      // Escape Escape inside a string is no key: the string goes on to its end.
      {"\x1b_Gi=31;E\x1b\x1b\\", "kitty-"},
      {"\x1bP1$r\x1b\x1b\x1b\\M", "c77"},
      // Too long to be an answer: dropped, not taken apart into keys.
      {"\x1b[?" + std::string(80, '1') + "c", ""},
      {"\x1b[?99999999999c", ""},
  };
  for (const Answer& c : cases) EXPECT_EQ(Replies(c.bytes), c.replies) << "bytes: " << c.bytes;
}

// What the terminal's bytes are as host keys, before the PC's rules.
TEST(TerminalKeys, BytesAsHostKeys) {
  auto decode = [](const std::string& bytes) {
    TerminalKeyDecoder decoder;
    std::string keys;
    for (char b : bytes) {
      if (auto key = decoder.Decode(static_cast<uint8_t>(b))) {
        keys += (keys.empty() ? "" : ", ") + testing_support::KeyText(key);
      }
    }
    return keys;
  };
  const Case cases[] = {
      {"M\xc3\xa9", "typed:'M', typed:U+00E9"},
      {"\xe2\x82\xac", "typed:U+20AC"},  // the rules drop what the code page lacks
      {"\x7f\b\t\r", "Backspace, typed:U+0008, typed:U+0009, typed:U+000D"},
      {"\x03\x1a", "typed:U+0003, typed:U+001A"},
      {"\x1b[A\x1bOD\x1b[H\x1b[4~\x1b[5~", "Up, Left, Home, End, PageUp"},
      {"\x1bOP\x1b[15~\x1b[21~\x1b[24~\x1b[[E", "F1, F5, F10, F12, F5"},
      {"\x1b[Z", "BackTab"},
      {"\x1b\x1b[C", "Escape, Right"},
      {"\x1bm\x1b\r\x1b\x03", "typed:'m' alt, typed:U+000D alt, typed:U+0003 alt"},
      {"\x1b\xc3\xa9", "typed:U+00E9 alt"},
      {"\x1b[1;5C\x1b[?1;2c", ""},  // Ctrl+Right, an answer
  };
  for (const Case& c : cases) EXPECT_EQ(decode(c.bytes), c.keys) << "bytes: " << c.bytes;
  EXPECT_EQ(decode(std::string(1, '\0')), "typed:U+0000");
}
