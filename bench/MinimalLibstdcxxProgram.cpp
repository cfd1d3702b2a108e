// The floor for a program in C++ as Debian builds it: the minimal program,
// but linking the shared C++ library (libstdc++, and with it libm and
// libgcc_s) and using it once, as scfview does.
#include <string>

int main(int argc, char** argv) {
  std::string name(argc > 0 ? argv[0] : "");
  return name.empty() ? 1 : 0;
}
