// Sine and cosine from the x87, which the start-up code set to round to 53
// bits as the host's doubles do.
#include "platform/Machine.h"

double machine::Sin(double X) {
  double result;
  asm("fsin" : "=t"(result) : "0"(X));
  return result;
}

double machine::Cos(double X) {
  double result;
  asm("fcos" : "=t"(result) : "0"(X));
  return result;
}
