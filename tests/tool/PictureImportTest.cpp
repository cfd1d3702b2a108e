// Pictures of every format into sprite cells: placed, fitted, cropped,
// matched to the sixteen colours, dithered; and the pictures refused.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <numeric>

#include "PictureMaking.h"
#include "ToolSupport.h"
#include "platform/core/Palette.h"

using namespace testing_support;
using namespace tool_testing;

namespace {

uint32_t Opaque(int colour) { return kDefaultPalette[colour] << 8 | 0xFF; }
uint32_t Grey(int level) { return static_cast<uint32_t>(level) * 0x01010100u | 0xFF; }

using Maker = std::string (*)(int, int, const std::vector<uint32_t>&);
std::string Gif(int w, int h, const std::vector<uint32_t>& p) { return GifOf(w, h, p); }
std::string InterlacedGif(int w, int h, const std::vector<uint32_t>& p) {
  return GifOf(w, h, p, true);
}

struct Format {
  const char* name;
  Maker make;
};
const Format kExactFormats[] = {
    {"png", PngOf}, {"gif", Gif}, {"interlaced gif", InterlacedGif}, {"webp", WebpOf}};

// The cells of the record scftool makes of the picture, or fails the test.
std::string ImportedCells(const std::string& picture, const std::vector<std::string>& options,
                          std::string* err = nullptr) {
  TempDir dir;
  WriteBytes(dir / "in.bin", picture);
  std::vector<std::string> args = {"import", "in.bin", "-o", "out.SCF", "--name", "p"};
  args.insert(args.end(), options.begin(), options.end());
  RunResult r = RunTool(args, dir.path());
  EXPECT_EQ(r.exitCode, 0) << r.err;
  if (err != nullptr) *err = r.err;
  std::string bytes = ReadBytes(dir / "out.SCF");
  return bytes.size() == 941 ? bytes.substr(41) : std::string(900, '\x7F');
}

int8_t Cell(const std::string& cells, int a, int b) {
  return static_cast<int8_t>(cells[static_cast<size_t>(CellIndex(a, b))]);
}

// The mean level of the grey cells, as the palette shows them.
double MeanLevel(const std::string& cells, int across, int down) {
  double sum = 0;
  for (int b = 0; b < down; ++b) {
    for (int a = 0; a < across; ++a) sum += kDefaultPalette[Cell(cells, a, b) & 15] & 0xFF;
  }
  return sum / (across * down);
}

}  // namespace

TEST(PictureImport, EachFormatGivesItsColoursTransparencyAndBlack) {
  const std::vector<uint32_t> pixels = {Opaque(12), Opaque(0), 0x00000000, Opaque(15),
                                        Opaque(1),  Opaque(9), 0xFFFFFF00, Opaque(14)};
  const int8_t expected[] = {12, 16, 0, 15, 1, 9, 0, 14};
  for (const Format& format : kExactFormats) {
    SCOPED_TRACE(format.name);
    std::string err;
    std::string cells = ImportedCells(format.make(4, 2, pixels), {"--strict"}, &err);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(Cell(cells, i % 4, i / 4), expected[i]) << i;
    EXPECT_EQ(std::count(cells.begin() + 0, cells.end(), '\0'), 900 - 6);
    EXPECT_EQ(err, "");
  }
  // An animated GIF gives its first frame.
  std::vector<uint32_t> second(pixels.size(), Opaque(5));
  std::string cells = ImportedCells(AnimatedGifOf(4, 2, {pixels, second}), {"--strict"});
  for (int i = 0; i < 8; ++i) EXPECT_EQ(Cell(cells, i % 4, i / 4), expected[i]) << "animated " << i;
  // JPEG keeps no colour exactly, but each 8 x 8 block's nearest is its own.
  std::vector<uint32_t> blocks(16 * 16);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x)
      blocks[static_cast<size_t>(y * 16 + x)] = Opaque((x / 8 + 2 * (y / 8)) * 4);
  }
  cells = ImportedCells(JpegOf(16, 16, blocks), {});
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      int colour = (x / 8 + 2 * (y / 8)) * 4;
      EXPECT_EQ(Cell(cells, x, y), colour == 0 ? 16 : colour) << x << ", " << y;
    }
  }
}

TEST(PictureImport, NearColoursAndAlphaBecomeTheNearestOrNoPixel) {
  struct Case {
    uint32_t rgba;
    std::vector<std::string> options;
    int8_t cell;
  };
  const Case cases[] = {
      {0xF04040FF, {}, 12},
      {0x0000B0FF, {}, 1},
      {0xA0A0A0FF, {}, 7},
      {0x606060FF, {}, 8},
      {0x101010FF, {}, 16},
      {0xAA550080, {}, 6},
      {0xAA55007F, {}, 0},
      {0xAA550064, {"--alpha", "100"}, 6},
      {0xAA550063, {"--alpha", "100"}, 0},
      {0x00000000, {"--alpha", "0"}, 16},
      {0xFFFFFFFE, {"--alpha", "255"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.rgba);
    std::string err;
    std::string cells = ImportedCells(PngOf(1, 1, {c.rgba}), c.options, &err);
    EXPECT_EQ(Cell(cells, 0, 0), c.cell);
    bool exact = c.rgba == 0;
    EXPECT_EQ(
        err.find("not exactly one of the 16 colours (the first at (0, 0)") != std::string::npos,
        !exact)
        << err;
  }
}

TEST(PictureImport, FitAveragesEachCellsAreaAndKeepsTheShape) {
  // 2 x 2 blocks of one colour each, black among them, come out exactly.
  std::vector<uint32_t> blocks(60 * 60);
  for (int y = 0; y < 60; ++y) {
    for (int x = 0; x < 60; ++x) {
      blocks[static_cast<size_t>(y * 60 + x)] =
          (x / 2 + y / 2) % 7 == 0 ? 0 : Opaque((x / 2 * 3 + y / 2) % 16);
    }
  }
  std::string err;
  std::string cells = ImportedCells(PngOf(60, 60, blocks), {"--fit", "--strict"}, &err);
  EXPECT_EQ(err, "");
  for (int b = 0; b < 30; ++b) {
    for (int a = 0; a < 30; ++a) {
      int colour = (a * 3 + b) % 16;
      int8_t expected = (a + b) % 7 == 0 ? 0 : colour == 0 ? 16 : static_cast<int8_t>(colour);
      ASSERT_EQ(Cell(cells, a, b), expected) << a << ", " << b;
    }
  }
  // 200 x 150 takes 30 x 23 cells; a picture that fits is not enlarged.
  struct Case {
    int width, height, across, down;
  };
  for (const Case& c : {Case{200, 150, 30, 23}, Case{45, 450, 3, 30}, Case{20, 10, 20, 10}}) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    std::vector<uint32_t> pixels(static_cast<size_t>(c.width) * c.height, Opaque(10));
    cells = ImportedCells(PngOf(c.width, c.height, pixels), {"--fit"});
    for (int b = 0; b < 30; ++b) {
      for (int a = 0; a < 30; ++a) {
        ASSERT_EQ(Cell(cells, a, b), a < c.across && b < c.down ? 10 : 0) << a << ", " << b;
      }
    }
  }
  // Half white, half transparent: opaque enough at --alpha 128 only.
  std::vector<uint32_t> stripes(60 * 60);
  for (size_t i = 0; i < stripes.size(); ++i) stripes[i] = i % 2 == 0 ? Opaque(15) : 0;
  EXPECT_EQ(Cell(ImportedCells(PngOf(60, 60, stripes), {"--fit"}), 0, 0), 0);
  EXPECT_EQ(Cell(ImportedCells(PngOf(60, 60, stripes), {"--fit", "--alpha", "127"}), 0, 0), 15);
}

// A TIFF block, in either byte order, whose first directory holds the
// orientation: what Exif keeps in a JPEG's APP1 (after "Exif\0\0") and in a
// PNG's eXIf chunk.
std::string TiffOf(int orientation, bool little) {
  auto put = [little](std::string& out, uint32_t value, int bytes) {
    for (int k = 0; k < bytes; ++k) {
      int shift = 8 * (little ? k : bytes - 1 - k);
      out += static_cast<char>(value >> shift);
    }
  };
  std::string tiff = little ? "II" : "MM";
  put(tiff, 42, 2);
  put(tiff, 8, 4);  // the first directory, just after the header
  put(tiff, 1, 2);  // one entry: Orientation, one SHORT
  put(tiff, 0x0112, 2);
  put(tiff, 3, 2);
  put(tiff, 1, 4);
  put(tiff, static_cast<uint32_t>(orientation), 2);
  put(tiff, 0, 2);
  put(tiff, 0, 4);  // no next directory
  return tiff;
}

// Stored 3 x 2, A B C over D E F: six colours far apart.
const char kLetters[] = "ABCDEF";
const int kColours[] = {16, 15, 12, 9, 14, 10};

// The JPEG with an APP1 segment of the data after its start.
std::string JpegWithApp1(const std::string& data) {
  std::vector<uint32_t> pixels;
  for (int colour : kColours) pixels.push_back(Opaque(colour & 15));
  std::string jpeg = JpegOf(3, 2, pixels);
  std::string segment = "\xFF\xE1";
  segment += static_cast<char>((data.size() + 2) >> 8);
  segment += static_cast<char>((data.size() + 2) & 0xFF);
  return jpeg.substr(0, 2) + segment + data + jpeg.substr(2);
}
std::string JpegWithExif(const std::string& tiff) {
  return JpegWithApp1(std::string("Exif\0\0", 6) + tiff);
}
// The PNG with an eXIf chunk of the TIFF block before its pixels.
std::string PngWithExif(const std::string& tiff) {
  std::string rows;
  for (int y = 0; y < 2; ++y) {
    rows += '\0';
    for (int x = 0; x < 3; ++x) {
      uint32_t rgb = kDefaultPalette[kColours[y * 3 + x] & 15];
      rows += {static_cast<char>(rgb >> 16), static_cast<char>(rgb >> 8), static_cast<char>(rgb),
               '\xFF'};
    }
  }
  return PngFromChunks(
      {{"IHDR", PngHeader(3, 2, 8, 6)}, {"eXIf", tiff}, {"IDAT", Compressed(rows)}, {"IEND", ""}});
}

TEST(PictureImport, APictureIsTurnedAsItsExifSaysAsBrowsersShowIt) {
  struct Case {
    std::string picture;
    const char* shown;  // rows from the top, '/' between them
  };
  const Case cases[] = {
      {JpegWithExif(TiffOf(1, true)), "ABC/DEF"},
      {JpegWithExif(TiffOf(2, true)), "CBA/FED"},
      {JpegWithExif(TiffOf(3, false)), "FED/CBA"},
      {JpegWithExif(TiffOf(4, true)), "DEF/ABC"},
      {JpegWithExif(TiffOf(5, false)), "AD/BE/CF"},
      {JpegWithExif(TiffOf(6, true)), "DA/EB/FC"},
      {JpegWithExif(TiffOf(6, false)), "DA/EB/FC"},
      {JpegWithExif(TiffOf(7, true)), "FC/EB/DA"},
      {JpegWithExif(TiffOf(8, false)), "CF/BE/AD"},
      {JpegWithExif(TiffOf(9, true)), "ABC/DEF"},                // no such orientation: as stored
      {JpegWithExif(TiffOf(6, true).substr(0, 14)), "ABC/DEF"},  // cut short
      {JpegWithApp1(std::string("http://ns.adobe.com/xap/1.0/\0", 29) + "Orientation 6"),
       "ABC/DEF"},
      {PngWithExif(TiffOf(1, false)), "ABC/DEF"},
      {PngWithExif(TiffOf(6, false)), "DA/EB/FC"},
      {PngWithExif(TiffOf(3, true)), "FED/CBA"},
      {PngWithExif(TiffOf(8, true)), "CF/BE/AD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    std::string cells = ImportedCells(c.picture, {});
    int a = 0, b = 0;
    for (const char* at = c.shown; *at != '\0'; ++at) {
      if (*at == '/') {
        a = 0, ++b;
        continue;
      }
      int colour = kColours[std::strchr(kLetters, *at) - kLetters];
      EXPECT_EQ(Cell(cells, a, b), colour) << "cell (" << a << ", " << b << ")";
      ++a;
    }
    EXPECT_EQ(Cell(cells, a, b + 1), 0) << "nothing below the picture";
  }
}

TEST(PictureImport, CropTakesThirtyByThirtyFromItsCorner) {
  std::vector<uint32_t> pixels(64 * 64);
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x)
      pixels[static_cast<size_t>(y * 64 + x)] = Opaque(1 + (x * 5 + y) % 15);
  }
  std::string cells = ImportedCells(PngOf(64, 64, pixels), {"--crop", "50,40"});
  for (int b = 0; b < 30; ++b) {
    for (int a = 0; a < 30; ++a) {
      int8_t expected =
          a < 14 && b < 24 ? static_cast<int8_t>(1 + ((50 + a) * 5 + 40 + b) % 15) : 0;
      ASSERT_EQ(Cell(cells, a, b), expected) << a << ", " << b;
    }
  }
}

TEST(PictureImport, DitheredGreysKeepTheirMeanLevel) {
  struct Case {
    int level;
    int side;  // fitted when over 30
  };
  for (const Case& c : {Case{0x80, 30}, Case{0x70, 300}, Case{0xC8, 30}, Case{0x30, 90}}) {
    std::vector<uint32_t> pixels(static_cast<size_t>(c.side) * c.side, Grey(c.level));
    std::string picture = PngOf(c.side, c.side, pixels);
    std::vector<std::string> fit;
    if (c.side > 30) fit = {"--fit"};
    auto with = [&](const char* dither) {
      std::vector<std::string> options = fit;
      options.insert(options.end(), {"--dither", dither});
      return ImportedCells(picture, options);
    };
    SCOPED_TRACE(testing::Message() << "level " << c.level);
    // Without dithering every cell is one grey, far from the level.
    EXPECT_GT(std::abs(MeanLevel(with("none"), 30, 30) - c.level), 15);
    for (const char* dither : {"ordered", "diffusion"}) {
      SCOPED_TRACE(dither);
      std::string cells = with(dither);
      EXPECT_NEAR(MeanLevel(cells, 30, 30), c.level, 4);
      std::set<int> colours;
      for (char cell : cells) colours.insert(cell & 15);
      EXPECT_EQ(colours.size(), 2u);  // the two greys around the level
    }
  }
}

TEST(PictureImport, BadPicturesAreRefusedAndNothingIsWritten) {
  std::vector<uint32_t> noise(30 * 30);
  for (size_t i = 0; i < noise.size(); ++i)
    noise[i] = static_cast<uint32_t>(i * 2654435761u) | 0xFF;
  auto half = [](const std::string& bytes) { return bytes.substr(0, bytes.size() / 2); };
  // A small JPEG whose frame header says 9000 x 9000.
  std::string huge = JpegOf(8, 8, std::vector<uint32_t>(64, Opaque(4)));
  size_t frame = huge.find("\xFF\xC0");
  for (size_t i : {frame + 5, frame + 7}) huge[i] = '\x23', huge[i + 1] = '\x28';
  // A lossless WebP whose header says 16384 x 16384.
  std::string wide = WebpOf(2, 2, std::vector<uint32_t>(4, Opaque(4)));
  for (size_t i = 21; i < 24; ++i) wide[i] = '\xFF';
  wide[24] = static_cast<char>((wide[24] & 0xF0) | 0x0F);
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> options;
    std::string message;
  };
  const Case cases[] = {
      {"cut png", half(PngOf(30, 30, noise)), {}, "a damaged or cut-short PNG file ("},
      {"cut gif",
       half(GifOf(30, 30, std::vector<uint32_t>(900, Opaque(3)))),
       {},
       "a damaged or cut-short GIF file ("},
      {"cut jpeg",
       half(JpegOf(30, 30, noise)),
       {},
       "a damaged or cut-short JPEG file (Premature end"},
      {"cut webp",
       half(WebpOf(30, 30, noise)),
       {},
       "a damaged or cut-short WebP file (not enough data)"},
      {"no picture", "RIFF....AVI junk", {}, "not a PNG, GIF, JPEG, WebP or text art"},
      {"empty", "", {}, "not a PNG, GIF, JPEG, WebP or text art"},
      {"too big",
       PngOf(64, 64, std::vector<uint32_t>(64 * 64, Opaque(1))),
       {},
       "64 x 64 pixels, more than 30 x 30: --fit scales it down, --crop X,Y"},
      {"crop outside",
       PngOf(64, 64, std::vector<uint32_t>(64 * 64, Opaque(1))),
       {"--crop", "10,64"},
       "the crop's top left (10, 64) is outside the picture of 64 x 64 pixels"},
      {"thin png",
       PngFromChunks({{"IHDR", PngHeader(20000, 1, 8, 0)}, {"IDAT", Compressed("")}}),
       {"--fit"},
       "20000 x 1 pixels, more than 16384 on a side"},
      {"large png",
       PngFromChunks({{"IHDR", PngHeader(9000, 9000, 8, 6)}, {"IDAT", Compressed("")}}),
       {"--fit"},
       "9000 x 9000 pixels: decoded they would take 309 MB, more than 256"},
      {"large jpeg", huge, {"--fit"}, "9000 x 9000 pixels: decoded they would take 309 MB"},
      {"large webp", wide, {"--fit"}, "16384 x 16384 pixels: decoded they would take 1024 MB"},
      {"strict", PngOf(1, 1, {0x123456FF}), {"--strict"}, "--strict refuses them"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteBytes(dir / "in.png", c.bytes);
    WriteBytes(dir / "old.SCF", "old");
    for (const char* how : {"-o new.SCF", "-o old.SCF --force", "-o old.SCF --append"}) {
      std::vector<std::string> args = {"import", "in.png", "--name", "p"};
      std::string flags = how;
      for (size_t at = 0, next; at < flags.size(); at = next + 1) {
        next = std::min(flags.find(' ', at), flags.size());
        args.push_back(flags.substr(at, next - at));
      }
      args.insert(args.end(), c.options.begin(), c.options.end());
      RunResult r = RunTool(args, dir.path());
      EXPECT_EQ(r.exitCode, 1) << how;
      EXPECT_EQ(r.err.rfind("scftool: \"in.png\": ", 0), 0u) << r.err;
      EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
    EXPECT_EQ(Entries(dir.path()), (std::vector<std::string>{"in.png", "old.SCF"}));
    EXPECT_EQ(ReadBytes(dir / "old.SCF"), "old");
  }
}

TEST(PictureImport, PictureOptionsAreCheckedAsUsage) {
  TempDir dir;
  WriteBytes(dir / "in.png", PngOf(40, 40, std::vector<uint32_t>(1600, Opaque(2))));
  WriteBytes(dir / "art.txt", ReadBytes(SCFVIEW_SOURCE_DIR "/examples/test.txt"));
  const std::vector<std::vector<std::string>> cases = {
      {"in.png", "--fit", "--crop", "1,1"},
      {"in.png", "--crop", "1"},
      {"in.png", "--crop", "1,-1"},
      {"in.png", "--crop", "16384,0"},
      {"in.png", "--dither", "random"},
      {"in.png", "--alpha", "256"},
      {"in.png", "--fit", "--strict", "--dither", "ordered"},
      {"art.txt", "--dither", "diffusion"},
      {"art.txt", "--fit"},
  };
  for (std::vector<std::string> args : cases) {
    SCOPED_TRACE(testing::PrintToString(args));
    args.insert(args.begin(), "import");
    args.insert(args.end(), {"-o", "out.SCF", "--name", "p"});
    RunResult r = RunTool(args, dir.path());
    EXPECT_EQ(r.exitCode, 2) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_FALSE(Exists(dir / "out.SCF"));
  }
}
