// Any bytes as the painter's stored state (the first byte the count of
// records in the file it holds): the checks keep only what is whole, and
// what they keep is what the page may use.
#include "FuzzHarness.h"
#include "PaintFile.h"
#include "StoredState.h"

using fuzz_support::Fail;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::string packed(reinterpret_cast<const char*>(data) + 1, size - 1);
  size_t held = data[0];
  paint::StoredState state = paint::CheckStoredState(packed, held);
  if (state.fileChecks) {
    size_t records = state.fileHeld ? held : state.file.size();
    if (state.editing >= records) Fail("the record painted within the file", 1, 0);
    if (!state.fileHeld && state.file.size() > paint::kMaxFileRecords) {
      Fail("records in a file that checks", paint::kMaxFileRecords, state.file.size());
    }
  } else if (!state.file.empty()) {
    Fail("records kept of a file that did not check", 0, state.file.size());
  }
  if (state.historyChecks) {
    if (state.steps == 0 || state.steps > paint::kStepLimit + 1) {
      Fail("steps in a history that checks", paint::kStepLimit, state.steps);
    }
    if (state.index >= state.steps) Fail("the undo position within the steps", 1, 0);
  }
  bool whole = state.fileChecks && state.spriteChecks && state.historyChecks;
  if (whole != state.trouble.empty()) Fail("words for exactly what did not check", whole, !whole);
  return 0;
}
