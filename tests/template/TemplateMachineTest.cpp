// The template machine, built from the contract's duties alone, runs the
// system to its first key wait as the hosted machine does: the same first
// frame on the screen, the same output and exit code.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string>

#include "platform/core/Palette.h"
#include "support/TestSupport.h"

using namespace testing_support;

namespace {

struct Case {
  const char* name;
  // From examples/, copied as test.SCF; "" none, "-" empty, "/" a folder,
  // "@PATH" a link to PATH.
  const char* spriteFile;
};

const Case kCases[] = {
    {"Sample", "test.SCF"},                 // the first frame of each sample
    {"Asymmetric", "asymmetric.SCF"},       //
    {"SeveralRecords", "several.SCF"},      // a sprite searched for by name
    {"NoSpriteFile", ""},                   // and the ends before any key wait
    {"EmptySpriteFile", "-"},               //
    {"SpriteFileIsAFolder", "/"},           //
    {"SpriteFileIsDevNull", "@/dev/null"},  // devices that seek to 0 are no
    {"SpriteFileIsDevZero", "@/dev/zero"},  // empty files
};

std::string WithoutCarriageReturns(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c != '\r') out += c;
  }
  return out;
}

// The template's picture file (a binary PPM) as colour numbers through the
// default palette; false when a colour is not one of it.
bool ReadPicture(const std::string& path, host::IndexedImage& image) {
  const std::string header = "P6\n640 350\n255\n";
  std::string bytes = ReadBytes(path);
  if (bytes.size() != header.size() + 640 * 350 * 3 || bytes.compare(0, header.size(), header) != 0)
    return false;
  image.width = 640;
  image.height = 350;
  image.pixels.clear();
  for (size_t at = header.size(); at < bytes.size(); at += 3) {
    uint32_t rgb = static_cast<uint8_t>(bytes[at]) << 16 |
                   static_cast<uint8_t>(bytes[at + 1]) << 8 | static_cast<uint8_t>(bytes[at + 2]);
    int colour = 0;
    while (colour < 16 && kDefaultPalette[colour] != rgb) ++colour;
    if (colour == 16) return false;
    image.pixels.push_back(static_cast<uint8_t>(colour));
  }
  return true;
}

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class TemplateMachine : public ::testing::TestWithParam<Case> {};

TEST_P(TemplateMachine, RunsTheSystemToItsFirstKeyWaitAsTheHostDoes) {
  const Case& c = GetParam();
  TempDir dir;
  std::string sprite = dir / "test.SCF";
  if (std::string(c.spriteFile) == "-") {
    WriteBytes(sprite, "");
  } else if (std::string(c.spriteFile) == "/") {
    std::filesystem::create_directory(sprite);
  } else if (c.spriteFile[0] == '@') {
    std::filesystem::create_symlink(c.spriteFile + 1, sprite);
  } else if (*c.spriteFile != 0) {
    std::filesystem::copy_file(std::string(SCFVIEW_SOURCE_DIR) + "/examples/" + c.spriteFile,
                               sprite);
  }

  RunResult host = RunScfview(dir.path(), "");
  RunResult machine = RunProgram({SCFVIEW_TEMPLATE_BINARY, dir / "picture.ppm"}, dir.path());

  EXPECT_EQ(machine.exitCode, host.exitCode) << machine.out << machine.err;
  EXPECT_EQ(WithoutCarriageReturns(machine.out), host.out);
  EXPECT_EQ(machine.err, "");
  bool hostWaited = std::filesystem::exists(dir / "snap/screen-0001.png");
  ASSERT_EQ(std::filesystem::exists(dir / "picture.ppm"), hostWaited);
  EXPECT_FALSE(std::filesystem::exists(dir / "snap/screen-0002.png"));
  if (!hostWaited) return;
  host::IndexedImage picture;
  ASSERT_TRUE(ReadPicture(dir / "picture.ppm", picture));
  host::IndexedImage snapshot = ReadSnapshot(dir / "snap/screen-0001.png");
  int differing = 0;
  for (size_t i = 0; i < picture.pixels.size(); ++i)
    differing += picture.pixels[i] != snapshot.pixels[i];
  EXPECT_EQ(differing, 0);
}

INSTANTIATE_TEST_SUITE_P(Sprites, TemplateMachine, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
