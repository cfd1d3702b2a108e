#pragma once
// Writing output files so that nothing is lost: the bytes go to a temporary
// file in the same folder, which takes the file's place only when complete.
#include <string>

namespace scftool {

// Writes bytes to path. Without replace an existing path is left alone and
// the write fails; with it, the old file is replaced in one step and keeps
// its permissions, but a file marked read-only is never replaced. On any
// failure the old file is as it was and no temporary file is left. False
// with one line for the user in error.
bool WriteOutputFile(const std::string& path, const std::string& bytes, bool replace,
                     std::string& error);

// The message for an output that exists and may not be replaced.
std::string ExistsMessage(const std::string& path);

}  // namespace scftool
