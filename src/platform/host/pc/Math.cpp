// Sine and cosine from the C library, IEEE double precision.
#include "platform/Math.h"

#include <cmath>

double Sin(double X) { return std::sin(X); }
double Cos(double X) { return std::cos(X); }
