// Record files over the C library's files, with POSIX's fstat to tell what
// an open file is. Handles are places in the machine's table of open files;
// the core keeps position and length.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

#include "platform/IoCheck.h"
#include "platform/Machine.h"
#include "platform/template/MachineState.h"

namespace {

constexpr uint16_t kFileNotFound = 2;
constexpr uint16_t kTooManyOpenFiles = 4;

using template_machine::TheMachine;

// The system's error as DOS numbers it. A machine maps every error its
// system has (host/pc/Files.cpp gives 2 to 5); this one knows a missing
// file and takes the rest for access denied.
uint16_t CodeForError(int error) { return error == ENOENT ? kFileNotFound : kAccessDenied; }

// The file's length, and that it is a file to read records from: the C
// library opens directories and devices too, and nothing in it tells a
// device that seeks to 0 (/dev/null) from an empty file, so the open file
// is asked what it is. False for anything but a regular file.
bool RegularFileLength(std::FILE* file, uint32_t& length) {
  struct stat info {};
  if (fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  length = static_cast<unsigned long long>(info.st_size) > 0xFFFFFFFFull
               ? 0xFFFFFFFFu
               : static_cast<uint32_t>(info.st_size);
  return true;
}

}  // namespace

// Mode 0 read, 1 write, 2 both, never creating or cutting the file; the
// name as the program gave it, relative to the current directory. 0 with
// a handle of 0 or more and the length, else the code with nothing open.
// Two duties the C library alone cannot meet, which a machine with its
// system's own calls must: names in any case (the C library's file system
// may count it; the host looks for the entry), and no wait on a FIFO that
// has no writer (the host opens with O_NONBLOCK).
uint16_t machine::OpenFile(const PString& Name, uint8_t Mode, int32_t& Handle, uint32_t& Length) {
  int slot = 0;
  while (slot < template_machine::kMaxOpenFiles && TheMachine.openFiles[slot] != nullptr) ++slot;
  if (slot == template_machine::kMaxOpenFiles) return kTooManyOpenFiles;
  char name[256];
  for (uint8_t i = 0; i < Name.Length; ++i) name[i] = Name.Chars[i];
  name[Name.Length] = 0;
  errno = 0;
  std::FILE* file = std::fopen(name, Mode == 0 ? "rb" : "r+b");
  if (file == nullptr) return CodeForError(errno);
  if (!RegularFileLength(file, Length)) {
    std::fclose(file);
    return kAccessDenied;
  }
  TheMachine.openFiles[slot] = file;
  Handle = slot;
  return 0;
}

// All Count bytes: 0; fewer were left: 100, the bytes that came stored and
// the rest as it was; else the system's code.
uint16_t machine::ReadFile(int32_t Handle, void* Bytes, uint16_t Count) {
  std::FILE* file = TheMachine.openFiles[Handle];
  errno = 0;
  if (std::fread(Bytes, 1, Count, file) == Count) return 0;
  return std::ferror(file) ? CodeForError(errno) : kReadPastEnd;
}

void machine::CloseFile(int32_t Handle) {
  std::fclose(TheMachine.openFiles[Handle]);
  TheMachine.openFiles[Handle] = nullptr;
}
