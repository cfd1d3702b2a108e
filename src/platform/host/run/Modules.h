#pragma once
// The program's own modules (shared objects such as scfview-window.so),
// loaded when first needed so that a run loads only the libraries it uses.
// A module is looked for beside the executable itself (the build tree), then
// in ../lib/scfview/ from there (an installed program), both found from
// /proc/self/exe: never through PATH, the current folder or the environment,
// so that nothing outside the installation can make the program load code.
#include <string>

namespace host {

// Loads the module file (a bare name, "scfview-window.so") and looks up the
// function it exports under symbol. nullptr on failure, with error saying
// why and naming the paths tried.
void* LoadModuleFunction(const char* file, const char* symbol, std::string& error);

}  // namespace host
