#include "app/Program.h"
#include "platform/host/run/Run.h"

int main(int argc, char** argv) { return host::RunProgram(argc, argv, ScfviewMain); }
