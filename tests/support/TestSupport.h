#pragma once
// Helpers shared by the tests: sprite files, running scfview, reading
// snapshots; files and starting programs (Files.h, Spawn.h) with them.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/host/png/Png.h"
#include "sprite/SpriteRecord.h"
#include "support/Files.h"
#include "support/Spawn.h"

namespace testing_support {

// A record with the name and all cells 0.
SpriteRecord BlankSprite(const std::string& name = "");
void SetCell(SpriteRecord& sprite, int a, int b, int8_t value);
std::string RecordBytes(const SpriteRecord& sprite);
// Records of the names, told apart by the value of cell (0, 0): the
// record's number, from 1.
std::vector<SpriteRecord> NumberedSprites(const std::vector<std::string>& names);
// A sprite file of the records, in order.
void WriteSpriteFile(const std::string& path, const std::vector<SpriteRecord>& records);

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

// An environment for code that reads settings through a lookup function
// (host::EnvLookup): FakeEnvironment() is all LookUpFake finds.
std::map<std::string, std::string>& FakeEnvironment();
const char* LookUpFake(const char* name);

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
