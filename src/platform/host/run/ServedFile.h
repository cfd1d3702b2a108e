#pragma once
// A host file the machine serves to its program as test.SCF of the current
// folder (the setting servedFile), as a PC emulator mounts a host folder as
// a drive: the program opens test.SCF as always and reads the served file.
// The file is opened once, when it is given, and every open of test.SCF
// reads that same file, whatever its path names by then.
#include <string>

#include "platform/host/run/Settings.h"

namespace host {

// True when the machine serves a file and name is test.SCF of the current
// folder, compared as DOS compares names, case not counting.
bool IsServedName(const std::string& name);

// The host path for a name the program opens: the served file's for the
// served name (IsServedName); else the entry DOS would find for the name
// (FindAsDos), case not counting either.
std::string HostPathFor(const std::string& name);

// Opens a path given to be served and puts it in the settings: it must name
// a regular file that can be read, followed through links. What is checked
// is the open file itself, so a swap of the path after the check changes
// nothing; the open does not block, so a FIFO cannot hold it up. On failure
// false, with why in reason, and the settings as they were.
bool ServeFile(const std::string& path, Settings& settings, std::string& reason);

// For tests: called with the path between its look and its open, where a
// test swaps the path (nullptr: none).
void SetLookedHookForTests(void (*hook)(const std::string& path));

}  // namespace host
