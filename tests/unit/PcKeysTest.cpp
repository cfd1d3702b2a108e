// The PC keyboard's rules: every kind of key the displays hand over, and the
// PC's key for it.
#include <gtest/gtest.h>
#include <iconv.h>

#include <string>
#include <vector>

#include "platform/host/pc/CodePage437.h"
#include "platform/host/pc/PcKeys.h"
#include "support/KeyText.h"

using host::HostKey;
using Key = host::HostKey::Key;
using testing_support::KeyText;

namespace {

// The modifiers are set after the key is made, so a test can pair a named key with Ctrl or Alt and
// check that they change nothing.
HostKey Named(Key name, bool ctrl = false, bool alt = false) {
  HostKey key = host::NamedHostKey(name);
  key.ctrl = ctrl;
  key.alt = alt;
  return key;
}

// A key with a character on it that typed nothing (Ctrl, or a window's key-down).
HostKey Labelled(char32_t label, bool ctrl, bool alt = false) {
  HostKey key = host::CharacterHostKey(label);
  key.ctrl = ctrl;
  key.alt = alt;
  return key;
}

// The character counts as typed here, unlike a label, and alt and altGraph are separate flags
// because they decide differently whether it reaches the program.
HostKey Typed(char32_t c, bool alt = false, bool altGraph = false) {
  HostKey key = host::TypedHostKey(c);
  key.alt = alt;
  key.altGraph = altGraph;
  return key;
}

// The expected key is written as text: "c" and a character's number, "x" and the number of an
// extended key, "break", or "none" when the PC gets nothing.
struct Case {
  HostKey key;
  std::string pc;
};

// A failure also prints the host key that went in, since the expected text alone would not tell
// which case it was.
void ExpectAll(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    EXPECT_EQ(KeyText(host::PcKeyOf(c.key)), c.pc) << KeyText(c.key);
  }
}

}  // namespace

TEST(PcKeys, NamedKeysWhateverTheModifiers) {
  // Shift+Tab arrives as a key of its own, BackTab, and is extended key 15, while Tab is character
  // 9 even with Alt held.
  ExpectAll({
      {Named(Key::Escape), "c27"},
      {Named(Key::Enter), "c13"},
      {Named(Key::Backspace), "c8"},
      {Named(Key::Tab), "c9"},
      {Named(Key::BackTab), "x15"},
      {Named(Key::Up), "x72"},
      {Named(Key::Down), "x80"},
      {Named(Key::Left), "x75"},
      {Named(Key::Right), "x77"},
      {Named(Key::Home), "x71"},
      {Named(Key::End), "x79"},
      {Named(Key::PageUp), "x73"},
      {Named(Key::PageDown), "x81"},
      {Named(Key::Insert), "x82"},
      {Named(Key::Delete), "x83"},
      {Named(Key::F11), "none"},
      {Named(Key::F12), "none"},
      {Named(Key::Pause), "none"},
      {Named(Key::Escape, true), "c27"},
      {Named(Key::Tab, false, true), "c9"},
      {Named(Key::Right, true, true), "x77"},
  });
  // F1 is extended key 59 and F10 is 68, with or without Ctrl. The loop stops there because F11
  // and F12 give nothing.
  for (int n = 1; n <= 10; ++n) {
    EXPECT_EQ(KeyText(host::PcKeyOf(Named(host::FunctionKey(n)))), "x" + std::to_string(58 + n));
    EXPECT_EQ(KeyText(host::PcKeyOf(Named(host::FunctionKey(n), true))),
              "x" + std::to_string(58 + n));
  }
}

TEST(PcKeys, CtrlBreak) {
  // Ctrl+C counts by label or by the typed character 3, and Alt does not stop it. Pause needs
  // Ctrl; alone it gives nothing.
  ExpectAll({
      {Labelled('c', true), "break"},
      {Labelled('C', true), "break"},
      {Labelled('c', true, true), "break"},
      {Named(Key::Pause, true), "break"},
      {Typed(3), "break"},        // a terminal's Ctrl+C
      {Typed(3, true), "break"},  // and with Alt
      {Labelled('c', false), "none"},
  });
}

TEST(PcKeys, CtrlWithALetterIsItsControlCharacter) {
  for (char32_t c = 'a'; c <= 'z'; ++c) {
    // Ctrl+C would be character 3 by the rule below, but it is the break key and is tested on its
    // own.
    if (c == 'c') continue;
    // The letter's place in the alphabet is its number: a gives 1 and z gives 26, and the capital
    // gives the same.
    std::string want = "c" + std::to_string(c - 'a' + 1);
    EXPECT_EQ(KeyText(host::PcKeyOf(Labelled(c, true))), want);
    EXPECT_EQ(KeyText(host::PcKeyOf(Labelled(c - 'a' + 'A', true))), want);
  }
  ExpectAll({
      {Labelled('a', true, true), "none"},  // Ctrl+Alt
      {Labelled('1', true), "none"},
      {Labelled('@', true), "none"},
      {Labelled('a', false), "none"},  // a key that typed nothing
  });
}

TEST(PcKeys, TypedCharactersInCodePage437) {
  for (char32_t c = 0x20; c < 0x7F; ++c) {
    EXPECT_EQ(KeyText(host::PcKeyOf(Typed(c))), "c" + std::to_string(c));
  }
  // Character 0 is the exception among the control characters: it arrives as extended key 3, not
  // as a character.
  ExpectAll({
      {Typed(0x7F), "none"},
      {Typed(0xE9), "c130"},    // e acute
      {Typed(0x2591), "c176"},  // light shade
      {Typed(0xA0), "c255"},    // no-break space
      {Typed(0x80), "none"},
      {Typed(0x20AC), "none"},   // the euro sign
      {Typed(0x1F600), "none"},  // an emoji
      // Control characters, as a terminal sends them, are what Ctrl gives.
      {Typed(0), "x3"},
      {Typed(1), "c1"},
      {Typed(9), "c9"},
      {Typed(13), "c13"},
      {Typed(27), "c27"},
      {Typed(31), "c31"},
  });
}

TEST(PcKeys, AltTypesNothingAndAltGrDoes) {
  // A typed character wins over Ctrl: this key gives 49, the number of '1', whereas the label '1'
  // with Ctrl gives nothing.
  HostKey ctrlOne = Typed('1');
  ctrlOne.ctrl = true;
  // The label alone would give nothing; the typed 'm' added to it is what makes the key character
  // 109.
  HostKey labelledAndTyped = Labelled('m', false);
  labelledAndTyped.typed = 'm';
  ExpectAll({
      {Typed('m', true), "none"},
      {Typed(0xE9, true), "none"},
      {Typed(13, true), "none"},
      {Typed(0, true), "none"},
      {Typed('@', true, true), "c64"},
      {Typed('@', false, true), "c64"},
      {ctrlOne, "c49"},  // what Ctrl left typed
      {labelledAndTyped, "c109"},
  });
}

TEST(CodePage437, EveryCodeAsTheSystemConvertsIt) {
  // Naming the byte order keeps iconv from putting a byte order mark before the character, so the
  // four bytes are the character alone.
  iconv_t fromPc = iconv_open("UTF-32LE", "CP437");
  if (fromPc == reinterpret_cast<iconv_t>(-1)) GTEST_SKIP() << "iconv has no CP437 here";
  for (int code = 0; code < 256; ++code) {
    char in = static_cast<char>(code);
    char32_t unicode = 0;
    // iconv moves the pointers and lowers the counts as it converts, so all four are set afresh
    // for each code.
    char* inPtr = &in;
    auto* outPtr = reinterpret_cast<char*>(&unicode);
    size_t inLeft = 1, outLeft = sizeof unicode;
    ASSERT_NE(iconv(fromPc, &inPtr, &inLeft, &outPtr, &outLeft), static_cast<size_t>(-1)) << code;
    EXPECT_EQ(host::UnicodeOfCp437(static_cast<uint8_t>(code)), unicode) << code;
    EXPECT_EQ(host::Cp437OfUnicode(unicode), code) << code;
    // Lower codes do not all come through as themselves when typed: 0 is an extended key, 3 is
    // break and 0x7F gives nothing.
    if (code >= 0x80) {
      EXPECT_EQ(KeyText(host::PcKeyOf(Typed(unicode))), "c" + std::to_string(code));
    }
  }
  iconv_close(fromPc);
}
