#pragma once
// Writing output files so that nothing is lost and nothing is hijacked:
// the bytes go to a new file in the target's folder (one with no name where
// the file system can, else a hidden name made exclusively), which takes the
// target's name only when it is whole and on disk. A link is never followed
// when creating, a failure leaves the old file as it was and no temporary
// file, and a killed run leaves nothing behind where files without a name
// can be made. Signals that would end the process (SIGTERM, SIGHUP, SIGINT,
// ...) are held back while a temporary file has a name, so that none is
// left behind by them either.
#include <cstdint>
#include <string>
#include <vector>

namespace host {

enum class OutputResult {
  kWritten,
  kExists,  // replace was not given and something is at the path
  kFailed,
};

// Writes bytes to path. Without replace, an existing path is left alone
// (kExists). With it, an existing regular file is replaced in one step: the
// new file has the old one's permission bits (never a set-user-ID, set-group-
// ID or sticky bit) and, where the writer may give it, its owner and group.
// Refused either way, the path left as it is: a symbolic link (it would be
// replaced by a file and no longer point to the one it names), a file with
// several hard links (they would be cut apart), a file marked read-only, a
// folder or anything that is not a regular file. On failure error holds one
// line for the user naming the path (for kExists: "PATH exists").
OutputResult WriteOutputFile(const std::string& path, const std::string& bytes, bool replace,
                             std::string& error);

// The same in a folder the caller holds open (O_DIRECTORY or O_PATH): the
// file is made, checked and named relative to it, whatever its path names
// by then. path names the file in messages; its last part is the file's
// name in the folder.
OutputResult WriteOutputFileIn(int folder, const std::string& path, const std::string& bytes,
                               bool replace, std::string& error);

// The checks WriteOutputFile makes before it writes, for a caller that has
// work to do first: kWritten when path may be written.
OutputResult CheckOutputPath(const std::string& path, bool replace, std::string& error);

// A set of files written as one: every file is written whole before any
// takes its path, so a failure before that leaves every old file as it was
// and no temporary file. When a file cannot take its path, those already in
// place are taken back: new ones removed and, with replace, each old file
// swapped back (where the file system cannot swap two names, a replaced file
// is not given back).
struct OutputBytes {
  std::string path;
  std::string bytes;
  // The first prefixLength bytes of the open file prefixFrom go before
  // bytes (-1: none), copied a block at a time, never held whole; a file
  // that has fewer fails the write.
  int prefixFrom = -1;
  uint64_t prefixLength = 0;
};
OutputResult WriteOutputFiles(const std::vector<OutputBytes>& files, bool replace,
                              std::string& error);

// For tests: called once every file is whole and named, just before they
// take their paths (nullptr: none).
void SetPlacingHookForTests(void (*hook)());

}  // namespace host
