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

// Loads the module file and calls its export symbol, a function that hands
// out the module's table of functions (a Table whose interfaceVersion is
// interfaceVersion when module and program are of one build). nullptr on
// failure, with error saying why.
template <typename Table>
const Table* LoadModuleTable(const char* file, const char* symbol, int interfaceVersion,
                             std::string& error) {
  using Export = const Table* (*)();
  auto get = reinterpret_cast<Export>(LoadModuleFunction(file, symbol, error));
  if (get == nullptr) return nullptr;
  const Table* table = get();
  if (table == nullptr || table->interfaceVersion != interfaceVersion) {
    error = std::string(file) + " is from another build of scfview";
    return nullptr;
  }
  return table;
}

}  // namespace host
