// Text art and PNG to sprite files and back, and how PNG colours map.
#include <gtest/gtest.h>

#include "ToolSupport.h"
#include "platform/core/Palette.h"

using namespace testing_support;
using namespace tool_testing;

namespace {

// Every colour 1-15 somewhere, no pixel elsewhere, nothing symmetric.
SpriteRecord Colourful(const std::string& name) {
  SpriteRecord s = BlankSprite(name);
  for (int a = 0; a < 30; ++a) {
    for (int b = 0; b < 30; ++b) {
      if ((a * 7 + b * 3) % 5 != 0) SetCell(s, a, b, static_cast<int8_t>((a + 2 * b) % 16));
    }
  }
  return s;
}

uint32_t Opaque(int colour) { return kDefaultPalette[colour] << 8 | 0xFF; }

// Colourful with value in a band of cells crossing the others and on the
// sprite's edges, where the frames turn it over other colours and the box's
// border.
SpriteRecord WithBand(int8_t value) {
  SpriteRecord s = Colourful("band");
  for (int i = 0; i < 30; ++i) {
    SetCell(s, i, (i * 2) % 30, value);
    SetCell(s, 0, i, value);
    SetCell(s, 29, i, value);
  }
  return s;
}

}  // namespace

TEST(RoundTrip, EveryValueDrawsTheSameFramesAfterExportAndImport) {
  struct Case {
    int8_t value;
    bool blackDrawn;  // the frames differ from those without the band
  };
  const Case cases[] = {{16, true},   {-16, true}, {-2, false},
                        {127, false}, {-1, false}, {0, false}};
  for (const Case& c : cases) {
    TempDir dir;
    WriteSpriteFile(dir / "a.SCF", {WithBand(c.value)});
    WriteSpriteFile(dir / "none.SCF", {WithBand(0)});
    host::IndexedImage frames = FrameSheetOf(dir.path(), "a.SCF");
    if (c.blackDrawn) {
      // The fixture shows the fault: black cells left out change the frames.
      EXPECT_NE(frames.pixels, FrameSheetOf(dir.path(), "none.SCF").pixels) << int{c.value};
    }
    for (const char* middle : {"a.txt", "a.png"}) {
      SCOPED_TRACE(testing::Message() << int{c.value} << " through " << middle);
      ASSERT_EQ(RunTool({"export", "a.SCF", "-o", middle}, dir.path()).exitCode, 0);
      RunResult r = RunTool(
          {"import", middle, "-o", "b.SCF", "--name", "band", "--strict", "--force"}, dir.path());
      ASSERT_EQ(r.exitCode, 0) << r.err;
      EXPECT_EQ(FrameSheetOf(dir.path(), "b.SCF").pixels, frames.pixels);
      if (c.value == 16 || c.value == 0) {
        EXPECT_EQ(ReadBytes(dir / "b.SCF"), ReadBytes(dir / "a.SCF"));
      }
    }
  }
}

TEST(RoundTrip, BlackIsWrittenAsDrawnAndNoPixelAsNothing) {
  TempDir dir;
  SpriteRecord sprite = BlankSprite("b");
  SetCell(sprite, 1, 0, 16);
  SetCell(sprite, 2, 0, -16);
  SetCell(sprite, 3, 0, static_cast<int8_t>(0xF0));
  SetCell(sprite, 4, 0, -1);
  SetCell(sprite, 5, 0, 15);
  WriteSpriteFile(dir / "a.SCF", {sprite});
  ASSERT_EQ(RunTool({"export", "a.SCF", "-o", "a.txt"}, dir.path()).exitCode, 0);
  EXPECT_EQ(ReadBytes(dir / "a.txt").substr(0, 31), ".000.F........................\n");
  ASSERT_EQ(RunTool({"export", "a.SCF", "-o", "a.png"}, dir.path()).exitCode, 0);
  int width = 0, height = 0;
  std::vector<uint32_t> pixels = ReadRgbaPng(dir / "a.png", width, height);
  ASSERT_EQ(width, 30);
  const std::vector<uint32_t> firstRow(pixels.begin(), pixels.begin() + 6);
  EXPECT_EQ(firstRow, (std::vector<uint32_t>{0, 0xFF, 0xFF, 0xFF, 0, 0xFFFFFFFF}));
  // Text art's '0' is black, stored as 16; '.' no pixel.
  WriteBytes(dir / "art.txt", ReadBytes(dir / "a.txt"));
  ASSERT_EQ(RunTool({"import", "art.txt", "-o", "c.SCF", "--name", "b"}, dir.path()).exitCode, 0);
  std::string bytes = ReadBytes(dir / "c.SCF");
  const std::string firstColumns = {bytes[41 + CellIndex(0, 0)], bytes[41 + CellIndex(1, 0)],
                                    bytes[41 + CellIndex(2, 0)], bytes[41 + CellIndex(4, 0)]};
  EXPECT_EQ(firstColumns, std::string("\0\x10\x10\0", 4));
}

TEST(RoundTrip, TextArtAndPngComeBackTheSame) {
  TempDir dir;
  SpriteRecord sprite = Colourful("pattern");
  WriteSpriteFile(dir / "a.SCF", {sprite});
  for (const char* middle : {"a.txt", "a.png"}) {
    SCOPED_TRACE(middle);
    ASSERT_EQ(RunTool({"export", "a.SCF", "-o", middle, "--force"}, dir.path()).exitCode, 0);
    RunResult r =
        RunTool({"import", middle, "-o", "b.SCF", "--name", "pattern", "--force"}, dir.path());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(ReadBytes(dir / "b.SCF"), RecordBytes(sprite));
  }
  // Text art from the file is the source it came from.
  ASSERT_EQ(RunTool({"export", SCFVIEW_SOURCE_DIR "/examples/test.SCF", "-o", "t.txt"}, dir.path())
                .exitCode,
            0);
  EXPECT_EQ(ReadBytes(dir / "t.txt"), ReadBytes(SCFVIEW_SOURCE_DIR "/examples/test.txt"));
}

TEST(RoundTrip, ExportedPngIsThePaletteGridScaledByBlocks) {
  TempDir dir;
  SpriteRecord sprite = BlankSprite("x");
  SetCell(sprite, 0, 0, 12);
  SetCell(sprite, 29, 1, 3);
  SetCell(sprite, 5, 5, -1);  // no pixel in files
  SetCell(sprite, 6, 6, -2);  // plotted as colour 14
  WriteSpriteFile(dir / "a.SCF", {sprite});
  ASSERT_EQ(RunTool({"export", "a.SCF", "-o", "big.png", "--scale", "3"}, dir.path()).exitCode, 0);
  host::IndexedImage image = ReadPicture(dir / "big.png");
  ASSERT_EQ(image.width, 90);
  ASSERT_EQ(image.height, 90);
  int lit = 0;
  for (uint8_t p : image.pixels) lit += p != 0;
  EXPECT_EQ(lit, 3 * 9);
  for (int dy = 0; dy < 3; ++dy) {
    for (int dx = 0; dx < 3; ++dx) {
      EXPECT_EQ(PixelAt(image, dx, dy), 12);
      EXPECT_EQ(PixelAt(image, 87 + dx, 3 + dy), 3);
      EXPECT_EQ(PixelAt(image, 18 + dx, 18 + dy), 14);
    }
  }
}

TEST(RoundTrip, PngColoursMapToTheNearestPaletteColour) {
  struct Case {
    uint32_t rgba;
    int colour;
    bool exact;
  };
  const Case cases[] = {
      {Opaque(12), 12, true},  {Opaque(1), 1, true},   {Opaque(15), 15, true},
      {Opaque(0), 16, true},  // black is drawn
      {0x00000000, 0, true},  // transparent
      {0xFF000000, 0, true},  // transparent whatever its colour
      {0xF04040FF, 12, false}, {0x0000B0FF, 1, false}, {0xA0A0A0FF, 7, false},
      {0x606060FF, 8, false},  {0xAA550080, 6, false},  // half transparent: drawn, not exact
      {0xAA55007F, 0, false},                           // below half: no pixel
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.rgba);
    TempDir dir;
    WriteRgbaPng(dir / "in.png", 2, 1, {c.rgba, Opaque(2)});
    RunResult r = RunTool({"import", "in.png", "-o", "out.SCF", "--name", "n"}, dir.path());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string bytes = ReadBytes(dir / "out.SCF");
    ASSERT_EQ(bytes.size(), 941u);
    EXPECT_EQ(bytes[41 + CellIndex(0, 0)], c.colour);
    EXPECT_EQ(bytes[41 + CellIndex(1, 0)], 2);
    EXPECT_EQ(r.err.empty(), c.exact) << r.err;
    if (!c.exact) {
      EXPECT_NE(r.err.find("the first at (0, 0)"), std::string::npos) << r.err;
    }

    RunResult strict =
        RunTool({"import", "in.png", "-o", "strict.SCF", "--name", "n", "--strict"}, dir.path());
    EXPECT_EQ(strict.exitCode, c.exact ? 0 : 1) << strict.err;
    EXPECT_EQ(Exists(dir / "strict.SCF"), c.exact);
  }
}

TEST(RoundTrip, SmallerPicturesSitAtTheTopLeft) {
  TempDir dir;
  std::vector<uint32_t> pixels(5 * 3, 0);
  pixels[2 * 5 + 4] = Opaque(9);  // (4, 2)
  WriteRgbaPng(dir / "in.png", 5, 3, pixels);
  ASSERT_EQ(RunTool({"import", "in.png", "-o", "out.SCF", "--name", ""}, dir.path()).exitCode, 0);
  std::string expected = RecordBytes([] {
    SpriteRecord s = BlankSprite("");
    SetCell(s, 4, 2, 9);
    return s;
  }());
  EXPECT_EQ(ReadBytes(dir / "out.SCF"), expected);
}
