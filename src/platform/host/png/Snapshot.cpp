// Pictures of the machine's screens in the snapshot folder.
#include <cstdio>

#include "platform/host/pc/MachineState.h"
#include "platform/host/files/OutputFile.h"
#include "platform/host/png/PngModule.h"

namespace host {
namespace {

void Warn(const std::string& error) {
  std::fprintf(stderr, "scfview: snapshot: %s\n", error.c_str());
}

void WriteGraphics(const std::string& path) {
  const MachineState& m = TheMachine();
  IndexedImage image;
  image.width = kScreenWidth;
  image.height = kScreenHeight;
  image.pixels.assign(&m.graphics.pixels[0][0],
                      &m.graphics.pixels[0][0] + sizeof m.graphics.pixels);
  std::string error;
  if (!WritePalettePngByModule(path, image, false, error)) Warn(error);
}

void WriteText(const std::string& path) {
  const MachineState& m = TheMachine();
  std::string out;
  for (int row = 0; row < kTextRows; ++row) {
    std::string line(reinterpret_cast<const char*>(m.text.chars[row]), kTextColumns);
    line.erase(line.find_last_not_of(' ') + 1);
    out += line + "\n";
  }
  std::string error;
  if (WriteOutputFile(path, out, true, error) != OutputResult::kWritten) Warn(error);
}

}  // namespace

void SnapshotScreen() {
  MachineState& m = TheMachine();
  if (!m.settings.snapshotDir) return;
  char name[32];
  std::snprintf(name, sizeof name, "/screen-%04d.png", ++m.snapshotCount);
  WriteGraphics(*m.settings.snapshotDir + name);
}

void SnapshotFinal() {
  MachineState& m = TheMachine();
  if (!m.settings.snapshotDir) return;
  if (m.graphicsShown) {
    WriteGraphics(*m.settings.snapshotDir + "/final.png");
  } else {
    WriteText(*m.settings.snapshotDir + "/text.txt");
  }
}

}  // namespace host
