// Pictures of the machine's screens in the snapshot folder. The folder is
// the one opened at start (Settings::snapshotFolder): every snapshot is
// made relative to it, so a swap of its path mid-run changes nothing.
#include <cstdio>

#include "platform/host/files/OutputFile.h"
#include "platform/host/files/Quoted.h"
#include "platform/host/pc/MachineState.h"
#include "platform/host/png/PngModule.h"

namespace host {
namespace {

void Warn(const std::string& error) {
  std::fprintf(stderr, "scfview: snapshot: %s\n", error.c_str());
}

// The file of that name in the snapshot folder; path only names it.
void WriteInFolder(const std::string& name, const std::string& bytes) {
  const MachineState& m = TheMachine();
  std::string path = *m.settings.snapshotDir + "/" + name;
  std::string error;
  if (!m.settings.snapshotFolder) {
    Warn(Quoted(path) + ": the snapshot folder was not opened");
  } else if (WriteOutputFileIn(m.settings.snapshotFolder->fd(), path, bytes, true, error) !=
             OutputResult::kWritten) {
    Warn(error);
  }
}

void WriteGraphics(const std::string& name) {
  const MachineState& m = TheMachine();
  IndexedImage image;
  image.width = kScreenWidth;
  image.height = kScreenHeight;
  image.pixels.assign(&m.graphics.pixels[0][0],
                      &m.graphics.pixels[0][0] + sizeof m.graphics.pixels);
  std::string bytes;
  std::string error;
  if (!EncodePalettePngByModule(*m.settings.snapshotDir + "/" + name, image, false, bytes, error)) {
    return Warn(error);
  }
  WriteInFolder(name, bytes);
}

void WriteText(const std::string& name) {
  const MachineState& m = TheMachine();
  std::string out;
  for (int row = 0; row < kTextRows; ++row) {
    std::string line(reinterpret_cast<const char*>(m.text.chars[row]), kTextColumns);
    line.erase(line.find_last_not_of(' ') + 1);
    out += line + "\n";
  }
  WriteInFolder(name, out);
}

}  // namespace

void SnapshotScreen() {
  MachineState& m = TheMachine();
  if (!m.settings.snapshotDir) return;
  char name[32];
  std::snprintf(name, sizeof name, "screen-%04d.png", ++m.snapshotCount);
  WriteGraphics(name);
}

void SnapshotFinal() {
  MachineState& m = TheMachine();
  if (!m.settings.snapshotDir) return;
  if (m.graphicsShown) {
    WriteGraphics("final.png");
  } else {
    WriteText("text.txt");
  }
}

}  // namespace host
