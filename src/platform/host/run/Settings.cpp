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

void (*g_checkedHook)(const std::string& path) = nullptr;

// mkdir -p: every missing folder along the path.
bool MakeFolders(const SettingRow&, const std::string& path, std::string&) {
  if (path.empty()) return false;
  for (size_t i = 1; i <= path.size(); ++i) {
    if (i != path.size() && path[i] != '/') continue;
    std::string prefix = path.substr(0, i);
    if (mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST) return false;
  }
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// auto and the displays of this build.
std::vector<std::string> DisplayWords() {
  std::vector<std::string> words = {"auto"};
  for (const DisplayEntry* entry : DisplayTable()) {
    if (entry->inThisBuild) words.push_back(entry->name);
  }
  return words;
}

// A display the table knows but this build has not got is named as such.
bool CheckDisplay(const SettingRow& row, const std::string& value, std::string& refusal) {
  const DisplayEntry* entry = FindDisplay(value);
  if (entry == nullptr || entry->inThisBuild) return true;
  refusal = "this build has no " + Shown(value) + " display; accepted: " + AcceptedValues(row);
  return false;
}

bool CheckKeyScript(const SettingRow& row, const std::string& value, std::string& refusal) {
  std::vector<KeyEvent> keys;
  std::string word;
  if (ParseKeyScript(value, keys, word)) return true;
  refusal = "the word " + Quoted(word, 40) + " is not a key; accepted: " + row.accepted;
  return false;
}

// Detection's driver number and the adapter's highest mode, in the order of
// the words.
constexpr const char* kAdapterWords[] = {"vga", "ega", "cga", "hercules", "none"};
const struct {
  int16_t driver;
  int16_t mode;
} kAdapters[] = {
    {VGA, VGAHi}, {EGA, EGAHi}, {CGA, CGAHi}, {HercMono, HercMonoHi}, {grNotDetected, 0}};
static_assert(std::size(kAdapterWords) == std::size(kAdapters));

const SettingRow kDisplayRow = {.name = "SCFVIEW_DISPLAY",
                                .kind = SettingKind::Word,
                                .wordsOf = DisplayWords,
                                .fallback = "auto",
                                .check = CheckDisplay};
const SettingRow kKeysRow = {
    .name = "SCFVIEW_KEYS",
    .kind = SettingKind::Text,
    .accepted =
        "right left up down home end pgup pgdn ins del f1..f10 esc enter tab backspace "
        "space break, one printable character, #N (0 to 255)",
    .help = "keys typed first, e.g. \"right right left esc\"",
    .check = CheckKeyScript};
const SettingRow kSnapshotRow = {.name = "SCFVIEW_SNAPSHOT",
                                 .kind = SettingKind::Path,
                                 .accepted = "a folder that exists or can be created",
                                 .help = "folder for screen-NNNN.png, final.png, text.txt",
                                 .check = MakeFolders};
const SettingRow kAdapterRow = {.name = "SCFVIEW_ADAPTER",
                                .kind = SettingKind::Word,
                                .words = kAdapterWords,
                                .fallback = "vga"};
const SettingRow kHeapRow = {.name = "SCFVIEW_HEAP",
                             .kind = SettingKind::Number,
                             .accepted = "a number of bytes, decimal",
                             .help = "bytes the heap may hand out",
                             .helpDefault = "no limit"};

// The machine's own settings, in --help's order.
const SettingRow* const kMachineRows[] = {&kDisplayRow, &kKeysRow, &kSnapshotRow, &kAdapterRow,
                                          &kHeapRow};

// Every display's settings, each once (displays may share one), in table
// order; only those of displays in this build where inThisBuild.
std::vector<const SettingRow*> DisplayRows(bool inThisBuild) {
  std::vector<const SettingRow*> rows;
  for (const DisplayEntry* entry : DisplayTable()) {
    if (inThisBuild && !entry->inThisBuild) continue;
    for (const SettingRow* const* row = entry->settings; *row != nullptr; ++row) {
      if (std::find(rows.begin(), rows.end(), *row) == rows.end()) rows.push_back(*row);
    }
  }
  return rows;
}

// The displays that read the row, joined by separator.
std::string Readers(const SettingRow& row, bool inThisBuild, const char* separator) {
  std::string readers;
  for (const DisplayEntry* entry : DisplayTable()) {
    if ((inThisBuild && !entry->inThisBuild) || !ReadsSetting(*entry, row)) continue;
    readers += (readers.empty() ? "" : separator) + std::string(entry->name);
  }
  return readers;
}

// A display's setting is accepted only when a display of this build reads it.
bool NoDisplayReads(const SettingRow& row, std::string& why) {
  std::string readers = Readers(row, false, " or ");
  if (readers.empty() || !Readers(row, true, "").empty()) return false;
  why = "this build has no " + readers + " display";
  return true;
}

}  // namespace

bool ReadSettings(Settings& s, std::string& error, EnvLookup getValue) {
  return ReadSettings(s, error, LookUpEnvironment(getValue));
}

bool ReadSettings(Settings& s, std::string& error, const SettingLookup& getValue) {
  s = Settings{};
  std::vector<const SettingRow*> rows(std::begin(kMachineRows), std::end(kMachineRows));
  for (const SettingRow* row : DisplayRows(false)) rows.push_back(row);
  SettingValues values;
  if (!ReadSettingRows(rows, values, error, getValue, NoDisplayReads)) return false;

  if (std::string display = *values.Text(kDisplayRow); display != "auto") {
    s.display = FindDisplay(display);
  }
  if (std::optional<std::string> script = values.Text(kKeysRow)) {
    std::string unused;
    ParseKeyScript(*script, s.keys, unused);
  }
  if (std::optional<std::string> snapshots = values.Text(kSnapshotRow)) {
    // Opened once, here: every snapshot is written in this folder, whatever
    // its path names later.
    if (g_checkedHook) g_checkedHook(*snapshots);
    int folder = ::open(snapshots->c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) {
      error = Refusal(kSnapshotRow, *snapshots, "accepted: " + AcceptedValues(kSnapshotRow));
      return false;
    }
    s.snapshotDir = snapshots;
    s.snapshotFolder = std::make_shared<const HeldDescriptor>(folder);
  }
  s.adapterDriver = kAdapters[values.Get(kAdapterRow)].driver;
  s.adapterMode = kAdapters[values.Get(kAdapterRow)].mode;
  if (std::optional<std::string> heap = values.Text(kHeapRow)) {
    s.heapLimit = std::strtoull(heap->c_str(), nullptr, 10);
  }
  s.displaySettings = values;
  return true;
}

std::string SettingsHelp() {
  std::string help;
  for (const SettingRow* row : kMachineRows) help += HelpLine(*row);
  for (const SettingRow* row : DisplayRows(true)) {
    help += HelpLine(*row, Readers(*row, true, ", ") + ": ");
  }
  return help;
}

void SetSnapshotCheckedHookForTests(void (*hook)(const std::string& path)) { g_checkedHook = hook; }

}  // namespace host
