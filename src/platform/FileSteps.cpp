/*
 * Keeps the error state that file steps share: a failure either stops the run or leaves a code
 * that blocks later steps until IOResult takes it.
 */
#include "platform/FileSteps.h"

#include "platform/System.h"

uint8_t FileMode = 2;

namespace {

bool g_ioChecks = true;
uint16_t g_ioResult = 0;

}  // namespace

void FileStepFailed(uint16_t Code) {
  if (g_ioChecks) RunError(Code);
  g_ioResult = Code;
}

bool FileStepsSkipped() { return !g_ioChecks && g_ioResult != 0; }

bool FileStepMayRun(const RecordFile& F) {
  if (FileStepsSkipped()) return false;
  // Tested after the waiting code, so that a closed file cannot replace the first error.
  if (F.Handle < 0) {
    FileStepFailed(kFileNotOpen);
    return false;
  }
  return true;
}

void SetIOChecks(bool On) { g_ioChecks = On; }

uint16_t IOResult() {
  uint16_t code = g_ioResult;
  g_ioResult = 0;
  return code;
}

void Assign(RecordFile& F, const PString& Name) {
  F.Handle = -1;
  F.RecSize = 128;
  F.Name = Name;  // the whole name, all 255 characters of it
}
