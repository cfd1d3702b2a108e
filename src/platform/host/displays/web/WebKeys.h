#pragma once
// Internal to the web display (and its test).
// The page's keydowns (web/site/page.js) as host keys.
#include <optional>
#include <string_view>

#include "platform/host/pc/PcKeys.h"

namespace host {

// A keydown as the browser describes it.
struct BrowserKey {
  std::string_view key;  // KeyboardEvent.key: the character typed, or a name ("ArrowUp")
  bool ctrl = false;
  bool alt = false;
  bool altGraph = false;   // getModifierState('AltGraph')
  bool composing = false;  // isComposing: the key belongs to an input method
};

std::optional<HostKey> WebKeyOf(const BrowserKey& key);

}  // namespace host
