#pragma once
// What every machine's record files share: the automatic stop on file
// errors and the code waiting for IOResult. For the file services only.
#include <cstdint>

// A file step failed with the code: the runtime error stop while the
// automatic stop is on, else the code waits for IOResult.
void FileStepFailed(uint16_t Code);
// While a code waits for IOResult, file steps do nothing.
bool FileStepsSkipped();
