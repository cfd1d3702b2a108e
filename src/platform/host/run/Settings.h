#pragma once
// The emulated machine's settings, read from the environment.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/Graph.h"
#include "platform/host/pc/PcKeys.h"
#include "platform/host/run/HeldDescriptor.h"
#include "platform/host/run/SettingRow.h"

namespace host {

struct DisplayEntry;

// The machine's own settings; each display's own are in displaySettings.
struct Settings {
  const DisplayEntry* display = nullptr;  // nullptr: auto
  std::vector<KeyEvent> keys;             // typed before any key of the display
  std::optional<std::string> snapshotDir;
  SharedDescriptor snapshotFolder;  // snapshotDir, opened once at start
  int16_t adapterDriver = VGA;      // what detection reports
  int16_t adapterMode = VGAHi;      // the adapter's highest mode
  std::optional<uint64_t> heapLimit;
  SettingValues displaySettings;          // what the table's displays read
  std::optional<std::string> servedFile;  // a host file served as test.SCF
  SharedDescriptor servedHandle;          // servedFile, opened once at start (ServeFile)
};

// Reads every SCFVIEW_ variable through getValue (getenv in the program),
// those of every display in the table too.
// On a bad value returns false with one line for standard error in error.
bool ReadSettings(Settings& settings, std::string& error, EnvLookup getValue);
// The same from values of any bytes (the web page's address).
bool ReadSettings(Settings& settings, std::string& error, const SettingLookup& getValue);

// --help's settings lines: the machine's, then those the displays of this
// build read, each once.
std::string SettingsHelp();

// For tests: called with the snapshot folder's path between its check and
// its open, where a test removes the folder (nullptr: none).
void SetSnapshotCheckedHookForTests(void (*hook)(const std::string& path));

// A key script: words separated by blanks. False with the bad word in error.
bool ParseKeyScript(const std::string& script, std::vector<KeyEvent>& keys, std::string& error);

// The key script's word that types key ("right", "M", "#13"...); empty for
// an extended key the script has no word for.
std::string KeyScriptWord(const KeyEvent& key);

}  // namespace host
