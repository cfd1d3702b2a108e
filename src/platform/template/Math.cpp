// Sine and cosine from the C library, within a unit in the last place:
// far inside what the frames need (platform/Machine.h).
#include <cmath>

#include "platform/Machine.h"

double machine::Sin(double X) { return std::sin(X); }
double machine::Cos(double X) { return std::cos(X); }
