#pragma once
// The settings displays read from the environment besides the machine's
// own. Each is a whole number with a few written forms; a display lists the
// ones it reads in its table entry, and several displays may list the same
// one (the picture's aspect). All of them are checked at start, whichever
// display is used.
#include <string>
#include <utility>
#include <vector>

namespace host {

struct DisplaySetting {
  const char* name;          // the environment variable
  const char* accepted;      // the values as --help and a refusal name them: "1 to 8"
  const char* fallbackText;  // the default as written: "2"
  int fallback;              // and as a value
  // The value of a written form; false when the text is not one.
  bool (*parse)(const std::string& text, int& value);
};

// The values given at start to the displays' settings.
class DisplaySettings {
 public:
  // The value given, else the setting's default.
  int Get(const DisplaySetting& setting) const;
  void Set(const DisplaySetting& setting, int value);

 private:
  std::vector<std::pair<const DisplaySetting*, int>> values_;
};

// SCFVIEW_ASPECT, for every display that shows the picture at its real
// shape: as a VGA monitor shows the 640 x 350 mode (4:3), or square pixels.
enum Aspect : int { kAspectVga = 0, kAspectSquare = 1 };
extern const DisplaySetting kAspectSetting;

// A parse function for settings whose forms are the digits "0" to "9":
// accepted when the value is in [low, high].
template <int low, int high>
bool ParseDigitIn(const std::string& text, int& value) {
  if (text.size() != 1 || text[0] < '0' + low || text[0] > '0' + high) return false;
  value = text[0] - '0';
  return true;
}

}  // namespace host
