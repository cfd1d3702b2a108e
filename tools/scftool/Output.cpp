/*
 * Passes paths and bytes to the host's output functions and turns their result into true or false.
 * The error text comes from the host.
 */
#include "Output.h"

#include "platform/host/files/Quoted.h"

namespace scftool {

std::string ExistsMessage(const std::string& path) {
  return host::Quoted(path) + " exists; --force replaces it";
}

bool MayWrite(const std::string& path, bool replace, std::string& error) {
  host::OutputResult result = host::CheckOutputPath(path, replace, error);
  // Only an existing file gets this hint, because --force would not help with other failures.
  if (result == host::OutputResult::kExists) error += "; --force replaces it";
  return result == host::OutputResult::kWritten;
}

bool WriteOutputSet(const std::vector<host::OutputBytes>& files, bool replace, std::string& error) {
  host::OutputResult result = host::WriteOutputFiles(files, replace, error);
  if (result == host::OutputResult::kExists) error += "; --force replaces it";
  return result == host::OutputResult::kWritten;
}

bool WriteOutputFile(const std::string& path, const std::string& bytes, bool replace,
                     std::string& error) {
  // A single file is a set of one, so both forms share the same handling.
  return WriteOutputSet({{path, bytes}}, replace, error);
}

}  // namespace scftool
