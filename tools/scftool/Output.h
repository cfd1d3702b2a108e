#pragma once
// Writing output files so that nothing is lost, as every output of the
// system is written (platform/host/files/OutputFile.h), with the tool's messages.
#include <string>
#include <vector>

#include "platform/host/files/OutputFile.h"

namespace scftool {

// Writes bytes to path. Without replace an existing path is left alone and
// the write fails; with it, the old file is replaced in one step and keeps
// its permission bits, but a file marked read-only, a symbolic link or a file
// of several hard links is never replaced. On any failure the old file is as
// it was and no temporary file is left. False with one line for the user in
// error.
bool WriteOutputFile(const std::string& path, const std::string& bytes, bool replace,
                     std::string& error);

// The same for files that are written as one: none is put in place unless
// all are written.
bool WriteOutputSet(const std::vector<host::OutputBytes>& files, bool replace, std::string& error);

// Whether path may be written (the checks WriteOutputFile makes first), so
// that a command can stop before its work; false with the line in error.
bool MayWrite(const std::string& path, bool replace, std::string& error);

// The message for an output that exists and may not be replaced.
std::string ExistsMessage(const std::string& path);

}  // namespace scftool
