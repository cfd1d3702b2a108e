#pragma once
// The I/O-check state the record files share: the automatic stop on file
// errors and the code waiting for IOResult. For the record files only.
#include <cstdint>

#include "platform/System.h"

// The codes a file step leaves that are the runtime's own, not the system's.
constexpr uint16_t kAccessDenied = 5;
constexpr uint16_t kReadPastEnd = 100;
constexpr uint16_t kFileNotOpen = 103;

// A file step failed with the code: the runtime error stop while the
// automatic stop is on, else the code waits for IOResult.
void FileStepFailed(uint16_t Code);
// While a code waits for IOResult, file steps do nothing.
bool FileStepsSkipped();
// Whether a step on an open file may run: not while a code waits for
// IOResult, and not on a closed file, which fails the step with code 103.
bool FileStepMayRun(const RecordFile& F);
// Power-on: the automatic stop on, no code waiting, FileMode 2.
void ResetFiles();
