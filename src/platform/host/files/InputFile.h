#pragma once
// Reading a whole input file: only a regular file (a FIFO or device could
// block or never end), and only as much as the system says it holds.
#include <cstddef>
#include <string>

namespace host {

// Reads the file at path into bytes. A file whose size the system reports
// as 0 is empty, whatever reads would return (the /proc files report 0 and
// still give bytes). Files over maxBytes are refused. False with one line for
// the user, naming the path, in error.
bool ReadInputFile(const std::string& path, size_t maxBytes, std::string& bytes,
                   std::string& error);

// The same on a file already open (path only names it in messages).
bool ReadOpenInputFile(int fd, const std::string& path, size_t maxBytes, std::string& bytes,
                       std::string& error);

}  // namespace host
