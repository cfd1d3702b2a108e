#pragma once
// Sine and cosine of an angle in radians, IEEE double precision: the
// machine's (platform/Machine.h says how exact the frames need them).
#include "platform/Machine.h"

inline double Sin(double X) { return machine::Sin(X); }
inline double Cos(double X) { return machine::Cos(X); }
