#pragma once
// Names found as DOS finds them in a folder mounted from the host: the case
// of ASCII letters does not count.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace host {

// True when a and b are the same but for the case of ASCII letters. Bytes
// from 0x80 on are compared as they are, whatever the locale.
bool SameDosName(std::string_view a, std::string_view b);

// The entry of a folder that DOS finds for leaf, among the names nextEntry
// gives one at a time (nullptr at the end): one the same as leaf but for
// case, the first in byte order when several are; none when none is.
std::optional<std::string> DosEntryAmong(std::string_view leaf,
                                         const std::function<const char*()>& nextEntry);

// The host path that opens name as DOS would: name itself when its folder
// has an entry of that name, whatever the entry is (a folder or a dangling
// link is then not found, as it would be); else the folder's entry whose
// name is the same but for case, the first in byte order when several are;
// else name, which the open then does not find.
std::string FindAsDos(const std::string& name);

}  // namespace host
