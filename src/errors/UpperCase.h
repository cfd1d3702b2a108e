#pragma once
#include "platform/PString.h"

// S with a to z in capitals; every other byte as it was.
PString UpperCase(PString S);
