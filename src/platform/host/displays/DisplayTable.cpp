#include "platform/host/displays/DisplayTable.h"

#include <string>

namespace host {

// Each entry is defined in its display's folder.
extern const DisplayEntry kWebDisplay;
extern const DisplayEntry kWindowDisplay;
extern const DisplayEntry kTerminalDisplay;
extern const DisplayEntry kHeadlessDisplay;

namespace {

// Auto takes the first entry of this build that can run here, and headless
// always can: it stays last, or no display after it would ever be auto's
// choice. A new display goes in before it, in the order auto should try.
#ifdef __EMSCRIPTEN__
// In a web page: the page, which names itself, and headless.
const DisplayEntry* const kTable[] = {
    &kWebDisplay,
    &kHeadlessDisplay,
};
#else
// Auto's order: a window in a graphical session, else the terminal, else
// headless.
const DisplayEntry* const kTable[] = {
    &kWindowDisplay,
    &kTerminalDisplay,
    &kHeadlessDisplay,
};
#endif

}  // namespace

std::span<const DisplayEntry* const> DisplayTable() { return kTable; }

const DisplayEntry* FindDisplay(std::string_view name) {
  for (const DisplayEntry* entry : kTable) {
    if (name == entry->name) return entry;
  }
  return nullptr;
}

const DisplayEntry& ChooseDisplay(const DisplayEntry* requested) {
  if (requested != nullptr) return *requested;
  for (const DisplayEntry* entry : kTable) {
    if (entry->inThisBuild && entry->canRunHere != nullptr && entry->canRunHere()) return *entry;
  }
  return kHeadlessDisplay;
}

bool ReadsSetting(const DisplayEntry& entry, const SettingRow& setting) {
  for (const SettingRow* const* s = entry.settings; *s != nullptr; ++s) {
    if (*s == &setting) return true;
  }
  return false;
}

}  // namespace host
