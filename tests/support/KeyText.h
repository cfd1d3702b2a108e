#pragma once
// Keys as text, for the key tests' tables and messages. A host key: its name
// ("Right", "F1") or key:'c' for a key with a character, then typed:'c' for
// the character typed and the modifiers ctrl, alt, altgr; characters outside
// printable ASCII as U+XXXX. The PC's key: "c27" a character, "x77" an
// extended key, "break". Either: "none" when there is none.
#include <optional>
#include <string>

#include "platform/host/pc/PcKeys.h"

namespace testing_support {

std::string KeyText(const std::optional<host::HostKey>& key);
std::string KeyText(const std::optional<host::KeyEvent>& key);

}  // namespace testing_support
