#include "platform/host/run/Settings.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/Graph.h"
#include "platform/host/displays/DisplayTable.h"
#include "platform/host/files/Quoted.h"

namespace host {
namespace {

// How the settings being read are named in refusals.
SettingNamer g_nameOf;

std::string Bad(const char* name, const std::string& value, const std::string& accepted) {
  return g_nameOf(name) + "=" + Shown(value) + ": not accepted; " + accepted;
}

// mkdir -p: every missing folder along the path.
bool MakeFolders(const std::string& path) {
  if (path.empty()) return false;
  for (size_t i = 1; i <= path.size(); ++i) {
    if (i != path.size() && path[i] != '/') continue;
    std::string prefix = path.substr(0, i);
    if (mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST) return false;
  }
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The names of the displays in this build, as a refusal lists them.
std::string AcceptedDisplays() {
  std::string accepted = "accepted: auto";
  for (const DisplayEntry* entry : DisplayTable()) {
    if (entry->inThisBuild) accepted += std::string(", ") + entry->name;
  }
  return accepted;
}

bool ReadDisplay(const std::string& value, Settings& s, std::string& error) {
  const char* name = "SCFVIEW_DISPLAY";
  if (value == "auto") return true;
  const DisplayEntry* entry = FindDisplay(value);
  if (entry == nullptr) {
    error = Bad(name, value, AcceptedDisplays());
    return false;
  }
  if (!entry->inThisBuild) {
    error =
        Bad(name, value, "this build has no " + Shown(value) + " display; " + AcceptedDisplays());
    return false;
  }
  s.display = entry;
  return true;
}

bool ReadAdapter(const std::string& value, Settings& s, std::string& error) {
  // Detection's driver number and the adapter's highest mode.
  const struct {
    const char* word;
    int16_t driver;
    int16_t mode;
  } adapters[] = {{"vga", VGA, VGAHi},
                  {"ega", EGA, EGAHi},
                  {"cga", CGA, CGAHi},
                  {"hercules", HercMono, HercMonoHi},
                  {"none", grNotDetected, 0}};
  for (const auto& adapter : adapters) {
    if (value == adapter.word) {
      s.adapterDriver = adapter.driver;
      s.adapterMode = adapter.mode;
      return true;
    }
  }
  error = Bad("SCFVIEW_ADAPTER", value, "accepted: vga, ega, cga, hercules, none");
  return false;
}

bool ReadHeap(const std::string& value, Settings& s, std::string& error) {
  bool digits = !value.empty();
  for (char c : value) digits = digits && c >= '0' && c <= '9';
  if (!digits) {
    error = Bad("SCFVIEW_HEAP", value, "accepted: a number of bytes, decimal");
    return false;
  }
  // Far past any memory, and short of the 64-bit limit.
  constexpr size_t kMostDigits = 18;
  if (value.size() > kMostDigits) {
    error = Bad("SCFVIEW_HEAP", value,
                "too large; accepted: a number of bytes, decimal, at most " +
                    std::string(kMostDigits, '9'));
    return false;
  }
  s.heapLimit = std::strtoull(value.c_str(), nullptr, 10);
  return true;
}

// One display setting. Accepted only when a display of this build reads it.
bool ReadDisplaySetting(const DisplaySetting& setting, const std::string& value, Settings& s,
                        std::string& error) {
  std::string readers;
  bool built = false;
  for (const DisplayEntry* entry : DisplayTable()) {
    if (!ReadsSetting(*entry, setting)) continue;
    built = built || entry->inThisBuild;
    readers += (readers.empty() ? "" : " or ") + std::string(entry->name);
  }
  if (!built) {
    error = Bad(setting.name, value, "this build has no " + readers + " display");
    return false;
  }
  int parsed = 0;
  if (!setting.parse(value, parsed)) {
    error = Bad(setting.name, value, std::string("accepted: ") + setting.accepted);
    return false;
  }
  s.displaySettings.Set(setting, parsed);
  return true;
}

// Every display's settings, each once (displays may share one), in table order.
bool ReadDisplaySettings(Settings& s, std::string& error, const SettingLookup& getValue) {
  std::vector<const DisplaySetting*> seen;
  for (const DisplayEntry* entry : DisplayTable()) {
    for (const DisplaySetting* const* setting = entry->settings; *setting != nullptr; ++setting) {
      if (std::find(seen.begin(), seen.end(), *setting) != seen.end()) continue;
      seen.push_back(*setting);
      auto v = getValue((*setting)->name);
      if (v && !ReadDisplaySetting(**setting, *v, s, error)) return false;
    }
  }
  return true;
}

}  // namespace

bool ReadSettings(Settings& s, std::string& error, EnvLookup getValue) {
  return ReadSettings(
      s, error,
      [getValue](const char* name) -> std::optional<std::string> {
        const char* v = getValue(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
      },
      [](const char* name) { return std::string(name); });
}

bool ReadSettings(Settings& s, std::string& error, const SettingLookup& getValue,
                  const SettingNamer& nameOf) {
  s = Settings{};
  g_nameOf = nameOf;
  if (auto v = getValue("SCFVIEW_DISPLAY"); v && !ReadDisplay(*v, s, error)) return false;
  if (auto v = getValue("SCFVIEW_KEYS")) {
    std::string word;
    if (!ParseKeyScript(*v, s.keys, word)) {
      error = Bad("SCFVIEW_KEYS", *v,
                  "the word " + Quoted(word, 40) +
                      " is not a key; accepted: right left up down home end pgup pgdn ins del "
                      "f1..f10 esc enter tab backspace space break, one printable character, #N "
                      "(0 to 255)");
      return false;
    }
  }
  if (auto v = getValue("SCFVIEW_ADAPTER"); v && !ReadAdapter(*v, s, error)) return false;
  if (auto v = getValue("SCFVIEW_HEAP"); v && !ReadHeap(*v, s, error)) return false;
  if (!ReadDisplaySettings(s, error, getValue)) return false;
  if (auto v = getValue("SCFVIEW_SNAPSHOT")) {
    // Opened once, here: every snapshot is written in this folder, whatever
    // its path names later. A folder's path cannot hold a NUL.
    bool plain = v->find('\0') == std::string::npos;
    int folder =
        plain && MakeFolders(*v) ? ::open(v->c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC) : -1;
    if (folder < 0) {
      error = Bad("SCFVIEW_SNAPSHOT", *v, "accepted: a folder that exists or can be created");
      return false;
    }
    s.snapshotDir = *v;
    s.snapshotFolder = std::make_shared<const HeldDescriptor>(folder);
  }
  return true;
}

}  // namespace host
