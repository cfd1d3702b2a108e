// The page's keydowns as host keys, before the PC's rules; the browser tests
// (web_test.py) take the same keys through the page and the program.
#include <gtest/gtest.h>

#include "platform/host/displays/web/WebKeys.h"
#include "support/KeyText.h"

using host::BrowserKey;

TEST(WebKeys, KeydownsAsHostKeys) {
  const struct {
    BrowserKey in;
    const char* want;
  } cases[] = {
      {{"m"}, "key:'m' typed:'m'"},
      {{"M"}, "key:'M' typed:'M'"},
      {{"\xC3\xA9"}, "key:U+00E9 typed:U+00E9"},
      {{"\xE2\x82\xAC"}, "key:U+20AC typed:U+20AC"},  // the rules drop what the code page lacks
      {{"\x7F"}, "key:U+007F typed:U+007F"},
      {{"\x01"}, "none"},  // browsers name such keys
      {{"Escape"}, "Escape"},
      {{"Enter", false, true}, "Enter alt"},
      {{"Tab"}, "Tab"},
      {{"ArrowUp"}, "Up"},  // the keypad's 8 with Num Lock off too
      {{"PageDown"}, "PageDown"},
      {{"F10"}, "F10"},
      {{"F12"}, "F12"},
      {{"Pause", true}, "Pause ctrl"},
      {{"Cancel", true}, "Pause ctrl"},
      {{"a", true}, "key:'a' ctrl"},  // Ctrl types nothing
      {{"1", true}, "key:'1' ctrl"},
      {{"m", false, true}, "key:'m' alt"},
      {{"c", true, true}, "key:'c' typed:'c' ctrl alt altgr"},
      {{"@", true, true}, "key:'@' typed:'@' ctrl alt altgr"},
      {{"@", false, false, true}, "key:'@' typed:'@' altgr"},
      {{"a", false, false, false, true}, "none"},  // an input method's
      {{"Dead"}, "none"},
      {{"Process"}, "none"},
      {{"Shift", false, false}, "none"},
      {{"Unidentified"}, "none"},
      {{""}, "none"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(testing_support::KeyText(host::WebKeyOf(c.in)), c.want) << c.in.key;
  }
}
