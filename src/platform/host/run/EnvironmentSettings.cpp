// The native machine's settings: environment variables, named as they are.
#include <cstdlib>

#include "platform/host/run/SettingSource.h"

namespace host {

std::optional<std::string> MachineSetting(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::optional<std::string>(value) : std::nullopt;
}

std::string MachineSettingName(const char* name) { return name; }

}  // namespace host
