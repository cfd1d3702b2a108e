// The settings as the environment (or the page's address) gives them: any
// of the machine's and the displays' settings, each with any bytes, key
// scripts among them. Whatever the values, the settings are taken whole or
// refused with one line that names a setting given; what is taken reads
// back as given, and a key script's keys are the script's words. The
// snapshot folder may go between its check and its open: then it is refused.
#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "FuzzHarness.h"
#include "platform/host/displays/DisplayTable.h"
#include "platform/host/run/Settings.h"

namespace {

using fuzz_support::Fail;

const char* const kMachineNames[] = {"SCFVIEW_DISPLAY", "SCFVIEW_KEYS", "SCFVIEW_SNAPSHOT",
                                     "SCFVIEW_ADAPTER", "SCFVIEW_HEAP"};
// The snapshot folder is made when it is missing: only folders inside the
// program's folder, a file that is in the way and a link to nothing.
const char* const kSnapshotValues[] = {
    "", "snap", "snap/deeper", "in-the-way", "in-the-way/snap", "dangling",
};

// True once the snapshot folder has gone between its check and its open.
bool g_vanished = false;

void Vanish(const std::string& path) { g_vanished = ::rmdir(path.c_str()) == 0; }

std::vector<const host::SettingRow*> g_displayRows;
const std::map<std::string, std::string>* g_environment = nullptr;
std::vector<std::string> g_names;

// The page's form of a name: "SCFVIEW_KEYS" is "keys".
std::string PageName(const char* name) {
  std::string page = std::string(name).substr(8);
  for (char& c : page) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return page;
}

void CheckKeys(const std::string& script, const host::Settings& settings) {
  std::vector<host::KeyEvent> keys;
  std::string word;
  if (!host::ParseKeyScript(script, keys, word)) Fail("a key script taken parses", 1, 0);
  if (keys.size() != settings.keys.size()) {
    Fail("keys of the script", static_cast<long>(keys.size()),
         static_cast<long>(settings.keys.size()));
  }
  for (const host::KeyEvent& key : settings.keys) {
    // Every key the script types has a word that types it again.
    std::string again = host::KeyScriptWord(key);
    std::vector<host::KeyEvent> back;
    if (again.empty() || !host::ParseKeyScript(again, back, word) || back.size() != 1 ||
        back[0].kind != key.kind || back[0].code != key.code) {
      Fail("a key's script word types it again", key.code, back.empty() ? -1 : back[0].code);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::SetUpProcess();
  for (const char* name : kMachineNames) g_names.push_back(name);
  for (const host::DisplayEntry* entry : host::DisplayTable()) {
    for (const host::SettingRow* const* row = entry->settings; *row != nullptr; ++row) {
      // Displays may share a setting: each once.
      if (std::find(g_displayRows.begin(), g_displayRows.end(), *row) != g_displayRows.end()) {
        continue;
      }
      g_displayRows.push_back(*row);
      g_names.push_back((*row)->name);
    }
  }
  // Every setting has its line in --help.
  std::string help = host::SettingsHelp();
  for (const std::string& name : g_names) {
    if (help.find("  " + name) == std::string::npos) Fail("a setting in --help", 1, 0);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  bool pageNames = input.ConsumeBool();
  bool environment = input.ConsumeBool();  // as getenv gives them: no NUL
  std::map<std::string, std::string> given;
  bool vanish = false;  // the snapshot folder goes between its check and its open
  g_vanished = false;
  while (input.remaining_bytes() > 0) {
    const std::string& name = g_names[input.ConsumeIntegralInRange<size_t>(0, g_names.size() - 1)];
    if (name == "SCFVIEW_SNAPSHOT") {
      given[name] =
          kSnapshotValues[input.ConsumeIntegralInRange<size_t>(0, std::size(kSnapshotValues) - 1)];
      vanish = input.ConsumeBool();
    } else {
      given[name] = input.ConsumeRandomLengthString(200);
    }
  }
  fuzz_support::EmptyFolders();
  fuzz_support::WriteFile(fuzz_support::ProgramFolder() + "/in-the-way", "");
  fuzz_support::MakeEntry(fuzz_support::EntryKind::DanglingLink,
                          fuzz_support::ProgramFolder() + "/dangling", "");

  host::NameSettingsAs(pageNames ? &PageName : nullptr);
  host::Settings settings;
  std::string error;
  bool taken = false;
  if (environment) {
    for (auto& [name, value] : given) value = value.c_str();
  }
  g_environment = &given;
  host::SetSnapshotCheckedHookForTests(vanish ? Vanish : nullptr);
  fuzz_support::InProgramFolder([&] {
    if (environment) {
      host::EnvLookup getenvLike = [](const char* name) -> const char* {
        auto found = g_environment->find(name);
        return found != g_environment->end() ? found->second.c_str() : nullptr;
      };
      taken = host::ReadSettings(settings, error, getenvLike);
    } else {
      taken = host::ReadSettings(settings, error, [&given](const char* name) {
        auto found = given.find(name);
        return found != given.end() ? std::optional<std::string>(found->second) : std::nullopt;
      });
    }
  });
  host::NameSettingsAs(nullptr);
  host::SetSnapshotCheckedHookForTests(nullptr);
  if (g_vanished && taken) Fail("a snapshot folder gone by its open is refused", 0, 1);

  if (!taken) {
    // "NAME=VALUE: not accepted; WHY", for a setting that was given.
    size_t equals = error.find('=');
    bool named = false;
    for (const auto& [name, value] : given) {
      std::string shown = pageNames ? PageName(name.c_str()) : name;
      named = named || error.substr(0, equals) == shown;
    }
    if (!named || error.find(": not accepted; ") == std::string::npos) {
      Fail("a refusal names a setting given and says it is not accepted", 1, 0);
    }
    return 0;
  }
  for (const host::SettingRow* row : g_displayRows) {
    auto found = given.find(row->name);
    if (found != given.end() && settings.displaySettings.Text(*row) != found->second) {
      Fail("a display's setting reads back as given", 1, 0);
    }
  }
  if (auto keys = given.find("SCFVIEW_KEYS"); keys != given.end())
    CheckKeys(keys->second, settings);
  if (auto heap = given.find("SCFVIEW_HEAP"); heap != given.end()) {
    unsigned long long bytes = std::strtoull(heap->second.c_str(), nullptr, 10);
    if (!settings.heapLimit || *settings.heapLimit != bytes) {
      Fail("the heap limit as given", static_cast<long>(bytes),
           static_cast<long>(settings.heapLimit.value_or(0)));
    }
  }
  if (given.count("SCFVIEW_SNAPSHOT") != 0 && !settings.snapshotFolder) {
    Fail("a snapshot folder taken is held open", 1, 0);
  }
  return 0;
}
