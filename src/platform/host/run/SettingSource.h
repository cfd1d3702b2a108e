#pragma once
// Where this build's machine settings come from: the environment natively
// (run/EnvironmentSettings.cpp), the page's address on the web
// (displays/web/AddressSettings.cpp).
#include <optional>
#include <string>

namespace host {

// The setting's value as given, byte for byte, or none when not given.
std::optional<std::string> MachineSetting(const char* name);

// The setting's name as its user gives it, for refusals.
std::string MachineSettingName(const char* name);

}  // namespace host
