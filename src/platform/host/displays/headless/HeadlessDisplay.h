#pragma once
// The display that shows nothing, also for the tools and tests that run the
// program in-process.
#include <memory>

#include "platform/host/displays/DisplayTable.h"

namespace host {

extern const DisplayEntry kHeadlessDisplay;

std::unique_ptr<Display> MakeHeadlessDisplay();

}  // namespace host
