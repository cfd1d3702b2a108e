/*
 * Turns the SCFVIEW_ environment variables into a Settings value. ReadSettings clears the
 * settings, then hands each variable that is set to its reader, which either stores the parsed
 * value or fills error and returns false. The first failure ends the reading, so at most one
 * message comes back. Bad builds nearly all the wording in one form: name, value as given, then
 * what is accepted. Settings for a display this build lacks are refused whatever their value.
 */
#include "platform/host/Settings.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/Graph.h"
#include "platform/host/Quoted.h"

namespace host {
namespace {

// A value as a message shows it: as it stands when it is short and plain,
// else quoted, escaped and cut, so that it cannot drive the user's terminal
// or fill the screen.
std::string Shown(const std::string& value, size_t limit = 80) {
  // A 100-letter value is too long to be plain: Quoted keeps 78 letters, and with the quotes and
  // dots 83 characters are shown. Bytes from 0x80 up fail the range test whether char is signed or
  // not.
  bool plain = value.size() <= limit;
  for (char c : value) plain = plain && c >= 0x20 && c < 0x7F && c != '"' && c != '\\';
  return plain ? value : Quoted(value, limit);
}

std::string Bad(const char* name, const std::string& value, const std::string& accepted) {
  return std::string(name) + "=" + Shown(value) + ": not accepted; " + accepted;
}

// mkdir -p: every missing folder along the path.
bool MakeFolders(const std::string& path) {
  if (path.empty()) return false;
  // Starts at 1 so that the leading slash of an absolute path never gives an empty prefix. For
  // /a/b the prefixes made are /a and then /a/b.
  for (size_t i = 1; i <= path.size(); ++i) {
    if (i != path.size() && path[i] != '/') continue;
    std::string prefix = path.substr(0, i);
    if (mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST) return false;
  }
  // mkdir also reports EEXIST when a plain file has the name, so the full path is checked to be a
  // folder.
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool ReadDisplay(const std::string& value, Settings& s, std::string& error) {
  const char* name = "SCFVIEW_DISPLAY";
  std::string accepted = "accepted: auto";
  const std::pair<const char*, DisplayKind> kinds[] = {{"window", DisplayKind::Window},
                                                       {"terminal", DisplayKind::Terminal},
                                                       {"headless", DisplayKind::Headless}};
  // The message offers only the displays this build has, so the list is put together at run time.
  for (const auto& [word, kind] : kinds) {
    if (DisplayBuiltIn(kind)) accepted += std::string(", ") + word;
  }
  // Nothing to store: ReadSettings has just reset display to its default, Auto.
  if (value == "auto") return true;
  for (const auto& [word, kind] : kinds) {
    if (value != word) continue;
    // A known word for a display left out of the build gets its own reason, unlike a misspelt
    // word, which falls to the general message below.
    if (!DisplayBuiltIn(kind)) {
      error = Bad(name, value, "this build has no " + Shown(value) + " display; " + accepted);
      return false;
    }
    s.display = kind;
    return true;
  }
  error = Bad(name, value, accepted);
  return false;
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
  // An empty value is refused here, as are signs, blanks and hexadecimal, which strtoull would
  // partly let through.
  bool digits = !value.empty();
  for (char c : value) digits = digits && c >= '0' && c <= '9';
  if (!digits) {
    error = Bad("SCFVIEW_HEAP", value, "accepted: a number of bytes, decimal");
    return false;
  }
  // Far past any memory, and short of the 64-bit limit.
  constexpr size_t kMostDigits = 18;
  // Eighteen nines are below 2^64, about 1.8 x 10^19, so strtoull cannot overflow. Leading zeros
  // count as digits too.
  if (value.size() > kMostDigits) {
    error = Bad("SCFVIEW_HEAP", value,
                "too large; accepted: a number of bytes, decimal, at most " +
                    std::string(kMostDigits, '9'));
    return false;
  }
  // A 0 is stored as a real limit, under which GetMem refuses any block of nonzero size; only an
  // unset variable means no limit.
  s.heapLimit = std::strtoull(value.c_str(), nullptr, 10);
  return true;
}

// The shape of the picture, for every display that scales it.
bool ReadAspect(const std::string& value, Settings& s, std::string& error) {
  // Checked before the value, so even the default 4:3 is refused when no display could use it.
  if (!DisplayBuiltIn(DisplayKind::Window) && !DisplayBuiltIn(DisplayKind::Terminal)) {
    error = Bad("SCFVIEW_ASPECT", value, "this build has no window or terminal display");
    return false;
  }
  if (value == "4:3" || value == "square") {
    s.squareAspect = value == "square";
    return true;
  }
  error = Bad("SCFVIEW_ASPECT", value, "accepted: 4:3, square");
  return false;
}

bool ReadTerminalOutput(const std::string& value, Settings& s, std::string& error) {
  const char* name = "SCFVIEW_TERMINAL";
  if (!DisplayBuiltIn(DisplayKind::Terminal)) {
    error = Bad(name, value, "this build has no terminal display");
    return false;
  }
  const std::pair<const char*, TerminalOutput> outputs[] = {{"auto", TerminalOutput::Auto},
                                                            {"sixel", TerminalOutput::Sixel},
                                                            {"kitty", TerminalOutput::Kitty},
                                                            {"blocks", TerminalOutput::Blocks}};
  for (const auto& [word, output] : outputs) {
    if (value == word) {
      s.terminalOutput = output;
      return true;
    }
  }
  error = Bad(name, value, "accepted: auto, sixel, kitty, blocks");
  return false;
}

// The window's own settings; only a build with the window accepts them.
bool ReadWindowSetting(const char* name, const std::string& value, Settings& s,
                       std::string& error) {
  if (!DisplayBuiltIn(DisplayKind::Window)) {
    error = Bad(name, value, "this build has no window display");
    return false;
  }
  // The caller passes just two names; whatever is not SCFVIEW_SCALE is treated as the fullscreen
  // switch.
  std::string n(name);
  if (n == "SCFVIEW_SCALE") {
    // One character exactly, so 08 and 10 are both refused; the digit 3 becomes 3 by subtracting
    // the character 0.
    if (value.size() == 1 && value[0] >= '1' && value[0] <= '8') {
      s.scale = value[0] - '0';
      return true;
    }
    error = Bad(name, value, "accepted: 1 to 8");
    return false;
  }
  if (value == "0" || value == "1") {
    s.fullscreen = value == "1";
    return true;
  }
  error = Bad(name, value, "accepted: 0, 1");
  return false;
}

}  // namespace

bool ReadSettings(Settings& s, std::string& error, EnvLookup getValue) {
  // Starts from the defaults, so an unset variable keeps its default and nothing from an earlier
  // call remains, typed keys included. After a failure the settings may be partly filled.
  s = Settings{};
  // Null means unset and is skipped; a variable set to an empty string still goes to its reader,
  // which refuses it.
  if (const char* v = getValue("SCFVIEW_DISPLAY"); v && !ReadDisplay(v, s, error)) return false;
  if (const char* v = getValue("SCFVIEW_KEYS")) {
    std::string word;
    if (!ParseKeyScript(v, s.keys, word)) {
      // The bad word is cut at 40 on its own, because Bad already shows the whole script within
      // its limit of 80.
      error = Bad("SCFVIEW_KEYS", v,
                  "the word " + Quoted(word, 40) +
                      " is not a key; accepted: right left up down home end pgup pgdn ins del "
                      "f1..f10 esc enter tab backspace space break, one printable character, #N "
                      "(0 to 255)");
      return false;
    }
  }
  if (const char* v = getValue("SCFVIEW_ADAPTER"); v && !ReadAdapter(v, s, error)) return false;
  if (const char* v = getValue("SCFVIEW_HEAP"); v && !ReadHeap(v, s, error)) return false;
  for (const char* name : {"SCFVIEW_SCALE", "SCFVIEW_FULLSCREEN"}) {
    if (const char* v = getValue(name); v && !ReadWindowSetting(name, v, s, error)) return false;
  }
  if (const char* v = getValue("SCFVIEW_ASPECT"); v && !ReadAspect(v, s, error)) return false;
  if (const char* v = getValue("SCFVIEW_TERMINAL"); v && !ReadTerminalOutput(v, s, error)) {
    return false;
  }
  // Comes last because it changes the disk: no folder is created when another setting is bad.
  if (const char* v = getValue("SCFVIEW_SNAPSHOT")) {
    if (!MakeFolders(v)) {
      error = Bad("SCFVIEW_SNAPSHOT", v, "accepted: a folder that exists or can be created");
      return false;
    }
    s.snapshotDir = v;
  }
  return true;
}

}  // namespace host
