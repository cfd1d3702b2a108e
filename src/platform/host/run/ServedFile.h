#pragma once
// A host file the machine serves to its program as test.SCF of the current
// folder (the setting servedFile), as a PC emulator mounts a host folder as
// a drive: the program opens test.SCF as always and reads the served file.
#include <string>

namespace host {

// The host path for a name the program opens: the served file's, when the
// machine serves one and the name is test.SCF of the current folder,
// compared as DOS compares names, case not counting; else the entry DOS
// would find for the name (FindAsDos), case not counting either.
std::string HostPathFor(const std::string& name);

// Checks a path given to be served: it must name a regular file that can be
// read, followed through links. Never opens it, so a FIFO cannot hold the
// check up. On failure false, with why in reason.
bool CheckServablePath(const std::string& path, std::string& reason);

}  // namespace host
