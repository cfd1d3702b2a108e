#pragma once
// Run-time services: ending the process, the heap, record files, characters.
#include <cstdint>

#include "platform/PString.h"

// Ends the process with the exit code; the display mode stays as it is.
// The console needs no flush here: the core hands every byte to the machine
// as it is written, and the machine flushes what it held back as the
// process ends (machine::EndProcess).
[[noreturn]] void Halt(uint16_t ExitCode);

// The runtime error stop: "Runtime error NNN at SSSS:OOOO." on standard
// output, then the process ends with the code; the display mode stays.
[[noreturn]] void RunError(uint16_t ErrorCode);

// A block of Size bytes from the heap, never given back; when the heap is
// exhausted, the runtime error stop with code 203.
void GetMem(void*& P, uint16_t Size);

// a to z become A to Z; every other byte stays.
char UpCase(char C);

// A file of fixed-size records.
struct RecordFile {
  int32_t Handle;  // open handle, or -1 while closed
  uint16_t RecSize;
  uint32_t Position;  // bytes read since the open
  uint32_t Length;    // the file's length in bytes when it was opened
  PString Name;
};

// Open mode for Reset: 0 read only, 1 write only, 2 read and write (default).
extern uint8_t FileMode;

// File steps below leave a code on failure: 2 file not found, 3 path not
// found, 4 too many open files, 5 access denied, 100 read past the end,
// 103 file not open. While the automatic stop is on (the default), that code
// ends the process through the runtime error stop; while it is off, the code
// waits for IOResult and further steps are skipped until it is read.
void SetIOChecks(bool On);
uint16_t IOResult();

// Binds the file object to a name. Nothing is opened yet.
void Assign(RecordFile& F, const PString& Name);
// Opens the bound file at its first record, closing it first if open.
void Reset(RecordFile& F, uint16_t RecSize);
// The byte position has reached the file's length.
bool Eof(RecordFile& F);
// Reads one whole record; fewer bytes left give code 100.
void Read(RecordFile& F, void* Record);
void Close(RecordFile& F);
