// The sheet and data files for game engines: the transparent background by
// the system's own drawing, the rectangles at every scale, and the choices
// refused or written together. The engines themselves read them in
// tests/engines.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <regex>

#include "ToolSupport.h"

using namespace testing_support;
using namespace tool_testing;

namespace {

const std::string kSample = SCFVIEW_SOURCE_DIR "/examples/asymmetric.SCF";

// The flag of examples/asymmetric.SCF with its white window in `value`:
// 16 draws black, 15 white.
SpriteRecord Flag(int8_t window) {
  SpriteRecord flag{};
  std::string bytes = ReadBytes(kSample);
  std::memcpy(&flag, bytes.data(), sizeof flag);
  for (int a = 10; a <= 12; ++a) {
    for (int b = 8; b <= 12; ++b) SetCell(flag, a, b, window);
  }
  return flag;
}

host::RgbaImage ReadRgba(const std::string& path) {
  host::RgbaImage image;
  std::string error;
  EXPECT_TRUE(host::ReadRgbaPng(path, 4096, image, error)) << error;
  return image;
}

}  // namespace

// Transparent exactly where no cell lands: the same sprite with every cell
// white, drawn by the viewer on its black, shows where they land. Elsewhere
// the colours of the black sheet, a black cell opaque black.
TEST(EngineExport, TransparentWhereNoCellLands) {
  for (auto [scale, aspect] : {std::pair{1, "square"}, std::pair{3, "4:3"}}) {
    SCOPED_TRACE(std::to_string(scale) + " " + aspect);
    TempDir dir;
    SpriteRecord black = Flag(16);
    SpriteRecord white = black;
    for (int8_t& cell : white.Pixels) cell = cell == 0 ? 0 : 15;
    WriteBytes(dir / "black.SCF", RecordBytes(black));
    WriteBytes(dir / "white.SCF", RecordBytes(white));
    WriteBytes(dir / "window.SCF", RecordBytes(Flag(15)));
    std::vector<std::string> choices = {"--scale", std::to_string(scale), "--aspect", aspect};
    for (auto [sprite, background] :
         {std::pair{"black", "transparent"}, std::pair{"black", "black"},
          std::pair{"white", "black"}, std::pair{"window", "black"}}) {
      std::vector<std::string> args = {
          "frames",       std::string(sprite) + ".SCF",
          "-o",           std::string(sprite) + "-" + background + ".png",
          "--background", background};
      args.insert(args.end(), choices.begin(), choices.end());
      RunResult r = RunTool(args, dir.path());
      ASSERT_EQ(r.exitCode, 0) << r.err;
    }
    host::RgbaImage clear = ReadRgba(dir / "black-transparent.png");
    host::RgbaImage opaque = ReadRgba(dir / "black-black.png");
    host::RgbaImage landed = ReadRgba(dir / "white-black.png");
    host::RgbaImage window = ReadRgba(dir / "window-black.png");
    ASSERT_EQ(clear.width, opaque.width);
    ASSERT_EQ(clear.height, opaque.height);
    int transparent = 0, blackCells = 0;
    for (size_t p = 0; p < clear.pixels.size(); p += 4) {
      bool lands = landed.pixels[p] != 0;  // white, not black
      if (!lands) {
        ++transparent;
        ASSERT_EQ(clear.pixels[p + 3], 0) << p / 4;
        continue;
      }
      for (size_t c = 0; c < 3; ++c) ASSERT_EQ(clear.pixels[p + c], opaque.pixels[p + c]) << p / 4;
      ASSERT_EQ(clear.pixels[p + 3], 255) << p / 4;
      // Where the white window shows, the black one is opaque black.
      if (window.pixels[p] == 255 && window.pixels[p + 2] == 255 && opaque.pixels[p] == 0) {
        ++blackCells;
      }
    }
    EXPECT_GT(transparent, clear.width * clear.height / 2);
    EXPECT_GT(blackCells, 16 * 5 * scale);
    // The sixteen PNGs of --dir are the sheet's cells.
    std::vector<std::string> args = {"frames", "black.SCF",    "--dir",
                                     "f",      "--background", "transparent"};
    args.insert(args.end(), choices.begin(), choices.end());
    ASSERT_EQ(RunTool(args, dir.path()).exitCode, 0);
    int w = clear.width / 4, h = clear.height / 4;
    for (int k = 0; k < 16; ++k) {
      char name[32];
      std::snprintf(name, sizeof name, "f/frame-%02d.png", k + 1);
      host::RgbaImage frame = ReadRgba(dir / name);
      ASSERT_EQ(frame.width, w);
      ASSERT_EQ(frame.height, h);
      for (int y = 0; y < h; ++y) {
        const uint8_t* row = &clear.pixels[(static_cast<size_t>(k / 4 * h + y) * clear.width +
                                            static_cast<size_t>(k % 4 * w)) *
                                           4];
        ASSERT_TRUE(std::equal(row, row + w * 4, &frame.pixels[static_cast<size_t>(y * w) * 4]))
            << name << " row " << y;
      }
    }
  }
}

// Each frame 41 x (the sheet's height / 4) times the scale at 4:3 as at
// square, in every kind of data file, as the sheet is written.
TEST(EngineExport, RectanglesFollowTheSheetAtEveryScale) {
  TempDir dir;
  for (int scale : {1, 2, 3, 7}) {
    for (const char* aspect : {"square", "4:3"}) {
      SCOPED_TRACE(std::to_string(scale) + " " + aspect);
      for (const char* kind : {"json", "tres", "atlas"}) {
        RunResult r = RunTool({"frames", kSample, "-o", "s.png", "--data", std::string("s.") + kind,
                               "--scale", std::to_string(scale), "--aspect", aspect, "--force"},
                              dir.path());
        ASSERT_EQ(r.exitCode, 0) << r.err;
      }
      host::IndexedImage sheet = ReadPicture(dir / "s.png");
      int w = sheet.width / 4, h = sheet.height / 4;
      EXPECT_EQ(w, 41 * scale);
      EXPECT_EQ(sheet.height % 4, 0);
      const std::pair<std::string, std::string> kinds[] = {
          {"s.json", R"re("frame": \{ "x": (\d+), "y": (\d+), "w": (\d+), "h": (\d+) \})re"},
          {"s.tres", R"re(region = Rect2\( (\d+), (\d+), (\d+), (\d+) \))re"},
          {"s.atlas", R"re(xy: (\d+), (\d+)\n  size: (\d+), (\d+))re"},
      };
      for (const auto& [file, pattern] : kinds) {
        SCOPED_TRACE(file);
        std::string text = ReadBytes(dir / file);
        std::regex rect(pattern);
        int k = 0;
        for (auto it = std::sregex_iterator(text.begin(), text.end(), rect);
             it != std::sregex_iterator(); ++it, ++k) {
          EXPECT_EQ(std::stoi((*it)[1]), k % 4 * w) << k;
          EXPECT_EQ(std::stoi((*it)[2]), k / 4 * h) << k;
          EXPECT_EQ(std::stoi((*it)[3]), w) << k;
          EXPECT_EQ(std::stoi((*it)[4]), h) << k;
        }
        EXPECT_EQ(k, 16);
      }
    }
  }
}

// The sheet is named from the data file's folder: bare beside it.
TEST(EngineExport, DataFilesNameTheSheetRelativeToThemselves) {
  TempDir dir;
  mkdir((dir / "images").c_str(), 0755);
  mkdir((dir / "data").c_str(), 0755);
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"-o", "ship.png", "--data", "ship.json"}, "\"image\": \"ship.png\""},
      {{"-o", "images/ship.png", "--data", "images/ship.tres"}, "path=\"ship.png\""},
      {{"-o", "images/ship.png", "--data", "data/ship.json"}, "\"image\": \"../images/ship.png\""},
      {{"-o", "images/ship.png", "--data", "ship.atlas"}, "\nimages/ship.png\n"},
      {{"-o", "say \"hi\".png", "--data", "hi.json"}, "\"image\": \"say \\\"hi\\\".png\""},
  };
  for (const auto& [outputs, named] : cases) {
    SCOPED_TRACE(outputs[3]);
    std::vector<std::string> args = {"frames", kSample, "--force"};
    args.insert(args.end(), outputs.begin(), outputs.end());
    RunResult r = RunTool(args, dir.path());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(ReadBytes(dir / outputs[3]).find(named), std::string::npos);
  }
}

// Choices that cannot be met are usage errors naming what is taken, and
// write nothing.
TEST(EngineExport, ChoicesThatCannotBeMetWriteNothing) {
  TempDir dir;
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"-o", "s.png", "--data", "s.txt"}, "DATA must end in .json"},
      {{"-o", "s.png", "--data", "s"}, ".tres (Godot 3) or .atlas (libGDX)"},
      {{"--dir", "d", "--data", "s.json"}, "--data goes with a sheet, -o OUT.png"},
      {{"-o", "s.gif", "--data", "s.json"}, "--data goes with a sheet, -o OUT.png"},
      {{"-o", "s.gif", "--background", "transparent"}, "for PNG files, not a GIF"},
      {{"-o", "s.png", "--background", "white"}, "--background takes black or transparent"},
      {{"-o", "a\nb.png", "--data", "s.atlas"}, "cannot name the sheet \"a\\x0Ab.png\""},
      {{"-o", " s.png", "--data", "s.atlas"}, "cannot keep a space at its start or end"},
  };
  for (const auto& [options, message] : cases) {
    SCOPED_TRACE(message);
    std::vector<std::string> args = {"frames", kSample};
    args.insert(args.end(), options.begin(), options.end());
    RunResult r = RunTool(args, dir.path());
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
  EXPECT_TRUE(Entries(dir.path()).empty());
}

// The sheet and its data file are written together or neither is; an
// existing one is replaced only with --force.
TEST(EngineExport, SheetAndDataAreWrittenTogetherOrNeither) {
  TempDir dir;
  WriteBytes(dir / "s.json", "old");
  RunResult r = RunTool({"frames", kSample, "-o", "s.png", "--data", "s.json"}, dir.path());
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("\"s.json\" exists; --force replaces it"), std::string::npos) << r.err;
  EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"s.json"});
  EXPECT_EQ(ReadBytes(dir / "s.json"), "old");

  r = RunTool({"frames", kSample, "-o", "s.png", "--data", "s.json", "--force"}, dir.path());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::string sheet = ReadBytes(dir / "s.png"), data = ReadBytes(dir / "s.json");
  EXPECT_NE(data, "old");

  // A data file that cannot be written (a folder of its name): the old
  // sheet stays as it was.
  mkdir((dir / "more").c_str(), 0755);
  mkdir((dir / "more/s.tres").c_str(), 0755);
  r = RunTool(
      {"frames", kSample, "-o", "s.png", "--data", "more/s.tres", "--scale", "2", "--force"},
      dir.path());
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("\"more/s.tres\" is a folder"), std::string::npos) << r.err;
  EXPECT_EQ(ReadBytes(dir / "s.png"), sheet);
  EXPECT_EQ(Entries(dir.path()), (std::vector<std::string>{"more", "s.json", "s.png"}));
}
