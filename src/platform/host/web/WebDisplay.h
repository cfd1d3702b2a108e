#pragma once
// The machine's screen in a web page (the site built from web/).
#include <memory>
#include <string>

#include "platform/host/Display.h"

namespace host {

struct Settings;

// The page's own setting: SCFVIEW_ASPECT, 4:3 or square. False with one line
// for standard error in error when the value is neither.
bool ReadWebAspect(const char* value, Settings& settings, std::string& error);

std::unique_ptr<Display> MakeWebDisplay(const Settings& settings);

}  // namespace host
