#pragma once
// The display table: every display the program knows, one entry each. The
// names SCFVIEW_DISPLAY accepts, auto's choice, --help's display and settings
// lines and the settings checked at start all come from it. What a new
// display takes is in CONVENTIONS.md ("Displays").
#include <memory>
#include <span>
#include <string_view>

#include "platform/host/displays/Display.h"
#include "platform/host/displays/DisplaySetting.h"

namespace host {

struct DisplayEntry {
  const char* name;         // SCFVIEW_DISPLAY's word for it
  const char* description;  // one line for --help
  // False when this build lacks it: its name and settings are known, and
  // refused as a display this build has not got.
  bool inThisBuild;
  // The settings it reads, ending with nullptr.
  const SettingRow* const* settings;
  // Whether auto may take it in this session; nullptr: only when named.
  bool (*canRunHere)();
  // The display, with the values its settings were given.
  std::unique_ptr<Display> (*create)(const SettingValues& settings);
};

// Every display, in the order auto tries them.
std::span<const DisplayEntry* const> DisplayTable();

// The entry of that name, in this build or not; nullptr when there is none.
const DisplayEntry* FindDisplay(std::string_view name);

// The display asked for; for auto (nullptr) the first in the table, in this
// build, that can run here.
const DisplayEntry& ChooseDisplay(const DisplayEntry* requested);

// Whether the entry lists the setting.
bool ReadsSetting(const DisplayEntry& entry, const SettingRow& setting);

}  // namespace host
