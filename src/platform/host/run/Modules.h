#pragma once
// The program's own modules (shared objects such as scfview-window.so),
// loaded when first needed so that a run loads only the libraries it uses.
// A module is looked for beside the executable itself (the build tree), then
// in ../lib/scfview/ from there (an installed program), both found from
// /proc/self/exe: never through PATH, the current folder or the environment,
// so that nothing outside the installation can make the program load code.
#include <string>

namespace host {

// The folder holding the running executable, from /proc/self/exe; empty if
// the kernel cannot say.
std::string ExecutableFolder();

// Loads the module file (a bare name, "scfview-window.so") and calls the
// function it exports under symbol, which hands out the module's table: a
// record whose first member is the int interface version of the build that
// made it. The table, or nullptr when the module is missing, cannot be
// loaded, lacks the export or is from another build (another version),
// with error saying why and naming the paths tried: a module of another
// build is one this program does not have.
const void* LoadModuleTable(const char* file, const char* symbol, int interfaceVersion,
                            std::string& error);

// The same, tried once: the table (each module's is a type of its own) or
// nullptr, kept with the reason for every later call.
template <typename Table>
const Table* ModuleTable(const char* file, const char* symbol, int interfaceVersion,
                         std::string& error) {
  static std::string why;
  static const auto* table =
      static_cast<const Table*>(LoadModuleTable(file, symbol, interfaceVersion, why));
  if (table == nullptr) error = why;
  return table;
}

}  // namespace host
