// The keyboard, which this machine has not got: the first wait for a key
// ends the run as a Ctrl-Break would, so a run never hangs. Its monitor is
// a picture file, brought up to date as each ReadKey starts.
#include <cstdio>

#include "platform/Machine.h"
#include "platform/core/Palette.h"
#include "platform/template/MachineState.h"

using template_machine::TheMachine;

namespace {

// The screen as a binary PPM through the default palette, written whole.
void ShowPicture(const char* path) {
  std::FILE* file = std::fopen(path, "wb");
  if (file == nullptr) return;
  std::fprintf(file, "P6\n%d %d\n255\n", template_machine::kScreenWidth,
               template_machine::kScreenHeight);
  for (const auto& row : TheMachine.pixels) {
    for (uint8_t colour : row) {
      uint32_t rgb = kDefaultPalette[colour & 15];
      const unsigned char bytes[3] = {static_cast<unsigned char>(rgb >> 16),
                                      static_cast<unsigned char>(rgb >> 8),
                                      static_cast<unsigned char>(rgb)};
      std::fwrite(bytes, 1, 3, file);
    }
  }
  std::fclose(file);
}

}  // namespace

// As each ReadKey starts, the scan code of an extended key included, in
// either mode: a machine that shows its screen elsewhere shows it now.
void machine::KeyWanted(const DrawnArea&) {
  if (TheMachine.graphicsShown && TheMachine.picturePath != nullptr) {
    ShowPicture(TheMachine.picturePath);
  }
}

// The next key, as long as it takes; Break for a Ctrl-Break, and when there
// are no more keys to give. A break note that comes while waiting must end
// the wait.
machine::TypedKey machine::WaitKey() { return {TypedKey::Kind::Break, 0}; }

// True once for the breaks noted since the last call.
bool machine::TakeBreak() {
  if (!template_machine::BreakNoted) return false;
  template_machine::BreakNoted = 0;
  return true;
}

// Nothing is typed ahead.
void machine::DropTypedKeys() {}
