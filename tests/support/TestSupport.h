#pragma once
// Helpers shared by the tests: temporary folders, sprite files, running the
// programs, reading snapshots.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/host/png/Png.h"
#include "sprite/SpriteRecord.h"

namespace testing_support {

// A fresh folder, removed with everything in it when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

void WriteBytes(const std::string& path, const std::string& bytes);
std::string ReadBytes(const std::string& path);

// A record with the name and all cells 0.
SpriteRecord BlankSprite(const std::string& name = "");
void SetCell(SpriteRecord& sprite, int a, int b, int8_t value);
std::string RecordBytes(const SpriteRecord& sprite);
// A sprite file of the records, in order.
void WriteSpriteFile(const std::string& path, const std::vector<SpriteRecord>& records);

struct RunResult {
  int exitCode = -1;  // -1 when killed by a signal
  std::string out;
  std::string err;
};

// Runs a program in the folder with the environment added to a minimal one
// (no DISPLAY, so the display is chosen by the settings alone).
RunResult RunProgram(const std::vector<std::string>& argv, const std::string& folder,
                     const std::map<std::string, std::string>& env = {});
// scfview, headless, in the folder, with the key script and snapshots into
// folder/snap.
RunResult RunScfview(const std::string& folder, const std::string& keys,
                     std::map<std::string, std::string> env = {});

// The shared objects the dynamic loader loaded, at start and by dlopen, in
// every process that ran with LD_DEBUG=files LD_DEBUG_OUTPUT=prefix (it
// writes prefix.PID): their names as the loader gives them.
std::vector<std::string> LoadedLibraries(const std::string& ldDebugPrefix);
// The first of them that is SDL2's or X11's (libSDL2, libX11, libxcb...), or "".
std::string WindowLibraryAmong(const std::vector<std::string>& libraries);

// A 640 x 350 snapshot; fails the test when missing.
host::IndexedImage ReadSnapshot(const std::string& path);
uint8_t PixelAt(const host::IndexedImage& image, int x, int y);

}  // namespace testing_support

namespace testing_support {

// Boots the machine headless with default settings and enters the graphics
// mode, for tests that call the system's code in-process.
void BootGraphics();
// The machine's graphics screen pixel.
uint8_t ScreenPixel(int x, int y);
void ClearScreen();
int CountLitPixels();

}  // namespace testing_support
