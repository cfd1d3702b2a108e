// Any bytes as text art for scftool import: refused with a reason, or read
// into cells that text art writes back as the same art, and reads again as
// the same cells.
#include <cstring>
#include <string>

#include "FuzzHarness.h"
#include "TextArt.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  SpriteRecord record{};
  std::string error;
  bool looks = scftool::LooksLikeTextArt(text);
  if (!scftool::ParseTextArt(text, "fuzz", record, error)) {
    if (error.empty()) fuzz_support::Fail("a refusal without a reason", 1, 0);
    return 0;
  }
  if (!looks) fuzz_support::Fail("art read that does not look like art", 0, 1);
  std::string written = scftool::FormatTextArt(record);
  SpriteRecord again{};
  if (!scftool::ParseTextArt(written, "again", again, error)) {
    fuzz_support::Fail("written art not read back", 1, 0);
  }
  if (std::memcmp(record.Pixels, again.Pixels, sizeof record.Pixels) != 0) {
    fuzz_support::Fail("art read back as other cells", 0, 1);
  }
  return 0;
}
