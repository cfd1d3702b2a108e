// Record files, the same on every machine: the automatic stop and IOResult,
// and the end-of-file and short-read rules over the machine's byte files.
// The position and the length are kept here, so an end-of-file test asks
// the machine nothing.
#include "platform/IoCheck.h"
#include "platform/Machine.h"
#include "platform/System.h"

uint8_t FileMode = 2;

namespace {

struct IoCheckState {
  bool checks = true;
  uint16_t result = 0;
};

IoCheckState TheIoCheck;

}  // namespace

void ResetFiles() {
  TheIoCheck = IoCheckState{};
  FileMode = 2;
}

void FileStepFailed(uint16_t Code) {
  if (TheIoCheck.checks) RunError(Code);
  TheIoCheck.result = Code;
}

bool FileStepsSkipped() { return !TheIoCheck.checks && TheIoCheck.result != 0; }

bool FileStepMayRun(const RecordFile& F) {
  if (FileStepsSkipped()) return false;
  if (F.Handle < 0) {
    FileStepFailed(kFileNotOpen);
    return false;
  }
  return true;
}

void SetIOChecks(bool On) { TheIoCheck.checks = On; }

uint16_t IOResult() {
  uint16_t code = TheIoCheck.result;
  TheIoCheck.result = 0;
  return code;
}

void Assign(RecordFile& F, const PString& Name) {
  F.Handle = -1;
  F.RecSize = 128;
  F.Position = 0;
  F.Length = 0;
  F.Name = Name;  // the whole name, all 255 characters of it
}

void Reset(RecordFile& F, uint16_t RecSize) {
  if (FileStepsSkipped()) return;
  if (F.Handle >= 0) Close(F);
  int32_t handle = -1;
  uint32_t length = 0;
  uint16_t code = machine::OpenFile(F.Name, FileMode, handle, length);
  if (code != 0) return FileStepFailed(code);
  F.Handle = handle;
  F.RecSize = RecSize;
  F.Position = 0;
  F.Length = length;
}

bool Eof(RecordFile& F) {
  if (!FileStepMayRun(F)) return true;
  return F.Position >= F.Length;
}

void Read(RecordFile& F, void* Record) {
  if (!FileStepMayRun(F)) return;
  // The length the file had when it was opened is what it holds: fewer
  // bytes left than a record is the end, whatever a read would still give.
  if (F.Length - F.Position < F.RecSize) {
    F.Position = F.Length;
    return FileStepFailed(kReadPastEnd);
  }
  uint16_t code = machine::ReadFile(F.Handle, Record, F.RecSize);
  if (code != 0) return FileStepFailed(code);
  F.Position += F.RecSize;
}

void Close(RecordFile& F) {
  if (!FileStepMayRun(F)) return;
  machine::CloseFile(F.Handle);
  F.Handle = -1;
}
