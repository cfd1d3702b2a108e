// Window keys as the PC keyboard gives them.
#include <gtest/gtest.h>

#include "platform/host/displays/window/WindowKeys.h"
#include "support/KeyText.h"

using host::KeyEvent;
using host::TranslateKeyDown;
using host::TranslateText;
using host::WindowInput;

namespace {

// Puts a result into words, so that a failed case prints something readable. The key is looked at
// only when the kind is Key, which leaves the first switch by break.
std::string Describe(const WindowInput& in) {
  switch (in.kind) {
    case WindowInput::Kind::Nothing:
      return "nothing";
    case WindowInput::Kind::ToggleFullscreen:
      return "fullscreen";
    case WindowInput::Kind::Key:
      break;
  }
  switch (in.key.kind) {
    case KeyEvent::Kind::Character:
      return "char " + std::to_string(in.key.code);
    case KeyEvent::Kind::Extended:
      return "ext " + std::to_string(in.key.code);
    case KeyEvent::Kind::Break:
      return "break";
  }
  return "?";
}

// Returns the codes typed by a text. The check inside is an EXPECT because gtest's ASSERT macros
// cannot be used in a function that returns a value.
std::vector<int> Codes(const char* utf8, uint16_t modifiers = KMOD_NONE) {
  std::vector<KeyEvent> keys;
  TranslateText(utf8, modifiers, keys);
  std::vector<int> codes;
  for (const KeyEvent& k : keys) {
    EXPECT_EQ(k.kind, KeyEvent::Kind::Character);
    codes.push_back(k.code);
  }
  return codes;
}

}  // namespace

TEST(WindowKeys, KeyDownsWithoutCharacters) {
  // With Num Lock off the keypad's 6 is the right arrow, 77; with it on it is a digit and must
  // give nothing here. Ctrl with a letter gives the letter's place in the alphabet, a as 1 and z
  // as 26, except that Ctrl+C is a break and not 3. Pause counts only with Ctrl.
  const struct {
    SDL_Keycode sym;
    uint16_t mod;
    const char* want;
  } cases[] = {
      {SDLK_ESCAPE, KMOD_NONE, "char 27"},
      {SDLK_RETURN, KMOD_NONE, "char 13"},
      {SDLK_KP_ENTER, KMOD_NONE, "char 13"},
      {SDLK_BACKSPACE, KMOD_NONE, "char 8"},
      {SDLK_TAB, KMOD_NONE, "char 9"},
      {SDLK_RIGHT, KMOD_NONE, "ext 77"},
      {SDLK_LEFT, KMOD_SHIFT, "ext 75"},
      {SDLK_UP, KMOD_NONE, "ext 72"},
      {SDLK_DOWN, KMOD_NONE, "ext 80"},
      {SDLK_HOME, KMOD_NONE, "ext 71"},
      {SDLK_END, KMOD_NONE, "ext 79"},
      {SDLK_PAGEUP, KMOD_NONE, "ext 73"},
      {SDLK_PAGEDOWN, KMOD_NONE, "ext 81"},
      {SDLK_INSERT, KMOD_NONE, "ext 82"},
      {SDLK_DELETE, KMOD_NONE, "ext 83"},
      {SDLK_F1, KMOD_NONE, "ext 59"},
      {SDLK_F10, KMOD_NONE, "ext 68"},
      {SDLK_KP_6, KMOD_NONE, "ext 77"},
      {SDLK_KP_4, KMOD_NONE, "ext 75"},
      {SDLK_KP_6, KMOD_NUM, "nothing"},
      {SDLK_c, KMOD_LCTRL, "break"},
      {SDLK_PAUSE, KMOD_RCTRL, "break"},
      {SDLK_PAUSE, KMOD_NONE, "nothing"},
      {SDLK_a, KMOD_LCTRL, "char 1"},
      {SDLK_z, KMOD_RCTRL, "char 26"},
      {SDLK_F11, KMOD_NONE, "fullscreen"},
      {SDLK_RETURN, KMOD_LALT, "fullscreen"},
      // Keys with a character come as text only: never twice.
      {SDLK_m, KMOD_NONE, "nothing"},
      {SDLK_m, KMOD_LSHIFT, "nothing"},
      {SDLK_SPACE, KMOD_NONE, "nothing"},
      {SDLK_F12, KMOD_NONE, "nothing"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Describe(TranslateKeyDown(c.sym, c.mod)), c.want)
        << SDL_GetKeyName(c.sym) << " mod " << c.mod;
  }
}

TEST(WindowKeys, TextIsTypedInTheCodePageOfThePc) {
  EXPECT_EQ(Codes("M"), std::vector<int>({77}));
  EXPECT_EQ(Codes("m"), std::vector<int>({109}));
  EXPECT_EQ(Codes("K "), std::vector<int>({75, 32}));
  // The code is the one in the PC's code page, 130, not the Unicode number 233.
  EXPECT_EQ(Codes("\xC3\xA9"), std::vector<int>({130}));  // é
  // The literal is split because a hex escape takes in all hex digits that follow: without the
  // split, the a would become part of \x9C.
  EXPECT_EQ(Codes("\xC3\x9C"
                  "a"),
            std::vector<int>({154, 97}));  // Ü, then a
  // A character the code page lacks is dropped alone; the b after it is still typed.
  EXPECT_EQ(Codes("\xE2\x82\xAC"
                  "b"),
            std::vector<int>({98}));                                      // € is not there
  EXPECT_EQ(Codes("\xC3"), std::vector<int>());                           // cut short
  EXPECT_EQ(Codes("m", KMOD_LALT), std::vector<int>());                   // Alt+m has no character
  EXPECT_EQ(Codes("@", KMOD_LALT | KMOD_LCTRL), std::vector<int>({64}));  // AltGr as Ctrl+Alt
}

// What the window makes of its events, before the PC's rules.
TEST(WindowKeys, KeyDownsAsHostKeys) {
  using testing_support::KeyText;
  // Unlike TranslateKeyDown above, this keeps keys the PC has no code for, such as F12, and names
  // the space key, though without "typed", as its text comes separately. Ctrl and Alt together are
  // also marked as altgr. A modifier pressed by itself is no key.
  const struct {
    SDL_Keycode sym;
    uint16_t mod;
    const char* want;
  } cases[] = {
      {SDLK_ESCAPE, KMOD_NONE, "Escape"},
      {SDLK_KP_ENTER, KMOD_NONE, "Enter"},
      {SDLK_TAB, KMOD_LSHIFT, "Tab"},
      {SDLK_LEFT, KMOD_LCTRL, "Left ctrl"},
      {SDLK_PAGEDOWN, KMOD_NONE, "PageDown"},
      {SDLK_DELETE, KMOD_NONE, "Delete"},
      {SDLK_F1, KMOD_NONE, "F1"},
      {SDLK_F12, KMOD_NONE, "F12"},
      {SDLK_PAUSE, KMOD_RCTRL, "Pause ctrl"},
      {SDLK_KP_9, KMOD_NONE, "PageUp"},
      {SDLK_KP_PERIOD, KMOD_NONE, "Delete"},
      {SDLK_KP_9, KMOD_NUM, "none"},  // a digit, which comes as text
      {SDLK_c, KMOD_LCTRL, "key:'c' ctrl"},
      {SDLK_a, KMOD_LCTRL | KMOD_LALT, "key:'a' ctrl alt altgr"},
      {SDLK_m, KMOD_LALT, "key:'m' alt"},
      {SDLK_SPACE, KMOD_NONE, "key:' '"},
      {SDLK_LSHIFT, KMOD_LSHIFT, "none"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(KeyText(host::WindowKeyOf(c.sym, c.mod)), c.want)
        << SDL_GetKeyName(c.sym) << " mod " << c.mod;
  }
}

TEST(WindowKeys, TextAsTypedHostKeys) {
  // Joins the typed keys with commas, so an empty result would mean that nothing was typed.
  auto typed = [](const char* utf8, uint16_t modifiers = KMOD_NONE) {
    std::vector<host::HostKey> keys;
    host::WindowTypedKeys(utf8, modifiers, keys);
    std::string text;
    for (const host::HostKey& key : keys) {
      text += (text.empty() ? "" : ", ") + testing_support::KeyText(key);
    }
    return text;
  };
  // The euro sign, dropped by TranslateText above, is still here: these keys carry Unicode numbers
  // and are not yet bound to the code page.
  EXPECT_EQ(typed("K\xC3\xBC\xE2\x82\xAC"), "typed:'K', typed:U+00FC, typed:U+20AC");
  EXPECT_EQ(typed("a\tb"), "typed:'a', typed:'b'");  // an input method's control character
  // Read carelessly, C1 81 would give 0x41, the letter A.
  EXPECT_EQ(typed("\xC1\x81z"), "typed:'z'");        // an over-long form is no character
  // These three bytes would stand for U+D800. The bad sequence is passed over and reading goes on
  // with the z.
  EXPECT_EQ(typed("\xED\xA0\x80z"), "typed:'z'");    // nor is a surrogate
  // A continuation byte with no lead byte before it is skipped in the same way.
  EXPECT_EQ(typed("\x80z"), "typed:'z'");
  EXPECT_EQ(typed("z\xE2\x82"), "typed:'z'");  // cut short
  // Alt is only noted on the key here, while TranslateText gives no character for the same input.
  EXPECT_EQ(typed("m", KMOD_LALT), "typed:'m' alt");
  EXPECT_EQ(typed("@", KMOD_RALT | KMOD_RCTRL), "typed:'@' ctrl alt altgr");
}
