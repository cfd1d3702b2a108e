#include "platform/host/displays/DisplaySetting.h"

namespace host {
namespace {

bool ParseAspect(const std::string& text, int& value) {
  if (text == "4:3") {
    value = kAspectVga;
  } else if (text == "square") {
    value = kAspectSquare;
  } else {
    return false;
  }
  return true;
}

}  // namespace

const DisplaySetting kAspectSetting = {"SCFVIEW_ASPECT", "4:3, square", "4:3", kAspectVga,
                                       ParseAspect};

int DisplaySettings::Get(const DisplaySetting& setting) const {
  for (const auto& [given, value] : values_) {
    if (given == &setting) return value;
  }
  return setting.fallback;
}

void DisplaySettings::Set(const DisplaySetting& setting, int value) {
  for (auto& [given, old] : values_) {
    if (given == &setting) {
      old = value;
      return;
    }
  }
  values_.emplace_back(&setting, value);
}

}  // namespace host
