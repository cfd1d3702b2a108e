#pragma once
// The one sprite file scftool paint opens and saves: read with its version,
// and saved in place only over the version the page holds, so that a change
// on disk since the page read it (another program's, another painter's) is
// never replaced unseen.
#include <string>

namespace scftool {

// The version of a file's bytes (nullptr: no file), as an HTTP entity tag
// with its quotes: the same bytes give the same version.
std::string VersionOf(const std::string* bytes);

struct PaintedRead {
  bool exists = false;
  std::string bytes;
  std::string version;
};

// Reads the file as it is now (no file is not a failure). False with one
// line for the user in error.
bool ReadPaintedFile(const std::string& path, PaintedRead& read, std::string& error);

enum class SaveResult {
  kSaved,
  kChanged,  // the file on disk is not the version given; nothing written
  kFailed,   // nothing written; error says why
};

// Writes bytes to the file under its lock if it is still at the version
// given; version ends as the file's version after the save, or, for
// kChanged, as the one on disk.
SaveResult SavePaintedFile(const std::string& path, const std::string& bytes, std::string& version,
                           std::string& error);

}  // namespace scftool
