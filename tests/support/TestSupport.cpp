#include "support/TestSupport.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace testing_support {

SpriteRecord BlankSprite(const std::string& name) {
  SpriteRecord sprite;
  std::memset(&sprite, 0, sizeof sprite);
  sprite.Name.Length = static_cast<uint8_t>(name.size());
  std::memcpy(sprite.Name.Chars, name.data(), std::min<size_t>(name.size(), 40));
  return sprite;
}

void SetCell(SpriteRecord& sprite, int a, int b, int8_t value) {
  sprite.Pixels[CellIndex(a, b)] = value;
}

std::string RecordBytes(const SpriteRecord& sprite) {
  return std::string(reinterpret_cast<const char*>(&sprite), sizeof sprite);
}

std::vector<SpriteRecord> NumberedSprites(const std::vector<std::string>& names) {
  std::vector<SpriteRecord> records;
  for (size_t i = 0; i < names.size(); ++i) {
    records.push_back(BlankSprite(names[i]));
    SetCell(records.back(), 0, 0, static_cast<int8_t>(i + 1));
  }
  return records;
}

void WriteSpriteFile(const std::string& path, const std::vector<SpriteRecord>& records) {
  std::string bytes;
  for (const SpriteRecord& r : records) bytes += RecordBytes(r);
  WriteBytes(path, bytes);
}

RunResult RunScfview(const std::string& folder, const std::string& keys,
                     std::map<std::string, std::string> env) {
  env.emplace("SCFVIEW_DISPLAY", "headless");
  env.emplace("SCFVIEW_SNAPSHOT", folder + "/snap");
  env["SCFVIEW_KEYS"] = keys;
  return RunProgram({SCFVIEW_BINARY}, folder, env);
}

std::vector<std::string> LoadedLibraries(const std::string& ldDebugPrefix) {
  std::filesystem::path prefix(ldDebugPrefix);
  std::vector<std::string> libraries;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(prefix.parent_path(), error)) {
    std::string name = entry.path().filename().string();
    if (name.rfind(prefix.filename().string() + ".", 0) != 0) continue;
    // "  PID:\tfile=libSDL2-2.0.so.0 [0];  needed by ..."
    std::istringstream lines(ReadBytes(entry.path().string()));
    for (std::string line; std::getline(lines, line);) {
      size_t at = line.find("file=");
      if (at == std::string::npos) continue;
      size_t end = line.find(" [", at);
      libraries.push_back(line.substr(at + 5, end == std::string::npos ? end : end - at - 5));
    }
  }
  return libraries;
}

std::string WindowLibraryAmong(const std::vector<std::string>& libraries) {
  for (const std::string& library : libraries) {
    std::string base = library.substr(library.rfind('/') + 1);
    for (const char* window : {"libSDL2", "libX11", "libxcb", "libwayland", "libXext"}) {
      if (base.rfind(window, 0) == 0) return library;
    }
  }
  return "";
}

std::map<std::string, std::string>& FakeEnvironment() {
  static std::map<std::string, std::string> environment;
  return environment;
}

const char* LookUpFake(const char* name) {
  auto it = FakeEnvironment().find(name);
  return it == FakeEnvironment().end() ? nullptr : it->second.c_str();
}

host::IndexedImage ReadSnapshot(const std::string& path) {
  host::IndexedImage image;
  std::string error;
  EXPECT_TRUE(host::ReadPalettePng(path, image, error)) << error;
  EXPECT_EQ(image.width, 640);
  EXPECT_EQ(image.height, 350);
  return image;
}

uint8_t PixelAt(const host::IndexedImage& image, int x, int y) {
  return image.pixels.at(static_cast<size_t>(y) * static_cast<size_t>(image.width) +
                         static_cast<size_t>(x));
}

}  // namespace testing_support

#include "platform/Graph.h"
#include "platform/host/displays/headless/HeadlessDisplay.h"
#include "platform/host/pc/MachineState.h"

namespace testing_support {

void BootGraphics() {
  host::BootMachine(host::Settings{}, host::MakeHeadlessDisplay());
  ASSERT_GE(RegisterBGIDriver(EgaVgaDriverImage), 0);
  int16_t driver = VGA, mode = VGAMed;
  InitGraph(driver, mode, Str(""));
  ASSERT_EQ(GraphResult(), grOk);
}

uint8_t ScreenPixel(int x, int y) { return host::TheMachine().graphics.pixels[y][x]; }

void ClearScreen() {
  std::memset(host::TheMachine().graphics.pixels, 0, sizeof host::TheMachine().graphics.pixels);
}

int CountLitPixels() {
  int n = 0;
  for (const auto& row : host::TheMachine().graphics.pixels) {
    for (uint8_t p : row) n += p != 0;
  }
  return n;
}

}  // namespace testing_support
