// Key scripts and key streams into the viewer. The first byte picks which:
// even, the rest is a key script (SCFVIEW_KEYS); odd, the rest is a stream of
// keys from the display, two bytes a key (kind, code). Either way the viewer
// must end with the exit code and frame that the keys call for.
#include <fuzzer/FuzzedDataProvider.h>

#include <string>

#include "FuzzHarness.h"
#include "app/Globals.h"
#include "app/Program.h"
#include "platform/host/displays/headless/HeadlessDisplay.h"

namespace {

using fuzz_support::Fail;

// A sprite with a pixel in every fifth cell, spread over the whole grid, so
// that every frame draws; the keys, not the drawing, are what is fuzzed.
void WriteFullSprite() {
  SpriteRecord sprite{};
  for (int i = 0; i < SpriteCells; i += 5) sprite.Pixels[i] = static_cast<int8_t>(1 + i % 15);
  fuzz_support::WriteSpriteFile(reinterpret_cast<const uint8_t*>(&sprite), sizeof sprite);
}

std::vector<host::KeyEvent> DecodeStream(FuzzedDataProvider& input) {
  std::vector<host::KeyEvent> keys;
  while (input.remaining_bytes() >= 2) {
    uint8_t kind = input.ConsumeIntegral<uint8_t>();
    uint8_t code = input.ConsumeIntegral<uint8_t>();
    switch (kind % 3) {
      case 0:
        keys.push_back(host::CharacterKey(code));
        break;
      case 1:
        keys.push_back(host::ExtendedKey(code));
        break;
      default:
        keys.push_back(host::BreakKey());
    }
  }
  return keys;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::SetUpProcess();
  WriteFullSprite();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  bool fromScript = input.ConsumeIntegral<uint8_t>() % 2 == 0;
  host::Settings settings;
  settings.display = &host::kHeadlessDisplay;
  std::vector<host::KeyEvent> keys;
  std::unique_ptr<host::Display> display;
  if (fromScript) {
    std::string script = input.ConsumeRemainingBytesAsString();
    std::string error;
    if (!host::ParseKeyScript(script, settings.keys, error)) {
      if (error.empty()) Fail("a refused key script names no word", 1, 0);
      return 0;
    }
    if (settings.keys.size() > script.size()) {
      Fail("keys from a script of that length", static_cast<long>(script.size()),
           static_cast<long>(settings.keys.size()));
    }
    keys = settings.keys;
    display = host::MakeHeadlessDisplay();
  } else {
    keys = DecodeStream(input);
    display = fuzz_support::MakeStreamDisplay(keys);
  }
  fuzz_support::ViewerOutcome expected = fuzz_support::ExpectedViewerOutcome(keys);
  int code = fuzz_support::RunToEnd(settings, std::move(display), ScfviewMain);
  if (code != expected.exitCode) Fail("exit code", expected.exitCode, code);
  if (FrameIndex != expected.frame) Fail("frame shown", expected.frame, FrameIndex);
  return 0;
}
