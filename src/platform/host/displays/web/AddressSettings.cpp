// The page's machine settings: the parameters of its address, as bytes
// exactly as given (the page percent-decodes them, web/site/address.js).
// SCFVIEW_KEYS is ?keys=, SCFVIEW_ADAPTER ?adapter= and so on; the display
// is always the page, and there is no snapshot folder.
#include <emscripten.h>

#include <cctype>
#include <cstring>

#include "platform/host/run/SettingSource.h"

// clang-format off
EM_JS(int, scfview_page_setting_size, (const char* parameter), {
  var value = Module.scfviewSettings && Module.scfviewSettings[UTF8ToString(parameter)];
  return value ? value.length : -1;
});
EM_JS(void, scfview_page_setting_copy, (const char* parameter, char* out), {
  HEAPU8.set(Module.scfviewSettings[UTF8ToString(parameter)], out);
});
// clang-format on

namespace host {
namespace {

constexpr char kPrefix[] = "SCFVIEW_";

}  // namespace

std::string MachineSettingName(const char* name) {
  std::string parameter = name;
  if (parameter.rfind(kPrefix, 0) == 0) parameter.erase(0, std::strlen(kPrefix));
  for (char& c : parameter) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return parameter;
}

std::optional<std::string> MachineSetting(const char* name) {
  if (std::strcmp(name, "SCFVIEW_DISPLAY") == 0) return std::string("web");
  if (std::strcmp(name, "SCFVIEW_SNAPSHOT") == 0) return std::nullopt;
  std::string parameter = MachineSettingName(name);
  int size = scfview_page_setting_size(parameter.c_str());
  if (size < 0) return std::nullopt;
  std::string value(static_cast<size_t>(size), '\0');
  scfview_page_setting_copy(parameter.c_str(), value.data());
  return value;
}

}  // namespace host
