#pragma once
#include "platform/PString.h"

// Text mode, then an empty line, Message and an empty line; exit code 1.
[[noreturn]] void FatalError(PString Message);
