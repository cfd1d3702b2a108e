#pragma once
// Changing a sprite file in place as every command that does so changes it:
// the file locked (flock, the lock every such command takes) from its read
// to the rename that replaces it, so that runs at the same time come one
// after the other and none's change is lost inside another's; replaced
// whole and at once through the system's writer (Output.h).
#include <cstdint>
#include <functional>
#include <string>

namespace scftool {

// Takes the lock within a wait another program may hold it for; false with
// errno set (EWOULDBLOCK when it is still held).
bool LockExclusively(int fd);

enum class ChangeResult {
  kWritten,
  kRefused,  // the change declined the file it was given; nothing written
  kFailed,   // reading, locking or writing failed; nothing written
};

// Decides the file's new bytes from its present ones (nullptr: there is no
// file yet, and it is made only where nothing is). False declines, with the
// reason in refusal.
using FileChange =
    std::function<bool(const std::string* present, std::string& replacement, std::string& refusal)>;

// Reads the file at path under its lock, asks change for its new bytes and
// writes them; a file replaced by another run while this one waited for the
// lock is read again. error holds one line for the user for kRefused (the
// change's refusal) and kFailed; untouched ends the lines that say the file
// was left as it was ("nothing appended").
ChangeResult ChangeFileLocked(const std::string& path, const FileChange& change,
                              const std::string& untouched, std::string& error);

// The same for bytes added at the end: the file is copied to its
// replacement a block at a time, never read whole, so that a file of any
// size is added to. fits declines a file by its length (0: there is none
// yet), with the reason in refusal.
using LengthCheck = std::function<bool(uint64_t length, std::string& refusal)>;
ChangeResult AppendFileLocked(const std::string& path, const std::string& bytes,
                              const LengthCheck& fits, const std::string& untouched,
                              std::string& error);

}  // namespace scftool
