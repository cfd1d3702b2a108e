// Any bytes as test.SCF: the whole program runs (start-up, loading, the
// sixteen frames, a few viewer steps), and must end the way the file says.
#include <cstring>

#include "FuzzHarness.h"
#include "app/Globals.h"
#include "app/Program.h"
#include "platform/host/displays/headless/HeadlessDisplay.h"

namespace {

using fuzz_support::Fail;

const std::vector<host::KeyEvent> kViewerKeys = {host::ExtendedKey(host::scan::kRight),
                                                 host::ExtendedKey(host::scan::kRight),
                                                 host::CharacterKey('K'), host::CharacterKey(27)};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_support::WriteSpriteFile(data, size);
  host::Settings settings;
  settings.display = &host::kHeadlessDisplay;
  settings.keys = kViewerKeys;
  int code = fuzz_support::RunToEnd(settings, host::MakeHeadlessDisplay(), ScfviewMain);

  constexpr size_t kRecord = sizeof(SpriteRecord);
  if (size == 0 || size % kRecord != 0) {
    if (code != 100) Fail("exit code of an empty or partial file", 100, code);
    return 0;
  }
  long index =
      fuzz_support::ChosenRecord(std::string(reinterpret_cast<const char*>(data), size), "");
  if (index < 0) {
    if (code != 1) Fail("exit code without an empty name", 1, code);
    return 0;
  }
  if (code != 0) Fail("exit code of a loadable file", 0, code);
  if (FrameIndex != 2) Fail("frame after right, right, K", 2, FrameIndex);
  const uint8_t* chosen = data + static_cast<size_t>(index) * kRecord;
  const auto* loaded = reinterpret_cast<const uint8_t*>(&BackupSprite);
  for (size_t i = 0; i < kRecord; ++i) {
    bool pixel = i >= offsetof(SpriteRecord, Pixels);
    uint8_t expected = pixel && chosen[i] == 0xFF ? 0 : chosen[i];
    if (loaded[i] != expected) Fail("loaded record byte", expected, loaded[i]);
  }
  return 0;
}
