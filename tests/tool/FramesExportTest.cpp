// The exported frames are the pixels scfview shows.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <utility>

#include "ToolSupport.h"
#include "platform/host/displays/PictureScaling.h"

using namespace testing_support;
using namespace tool_testing;

namespace {

// Runs the tool's `frames` command on sprite files and compares its output pixel by pixel with
// what the viewer displays. One helper takes the viewer's frames as the reference and checks the
// same 16 pictures in three forms: separate PNG files, a 4 x 4 sheet and a looping GIF. The
// remaining tests compare one export with another, to pin down record choice, scaling and the 4:3
// aspect. All rely on a square frame at scale 1 being 41 x 31 pixels.
constexpr int kWidth = 41, kHeight = 31;

// A sprite of every colour with cells at the grid's edges, whose frames
// reach outside the capture box.
SpriteRecord EdgeReaching() {
  SpriteRecord s = BlankSprite("");
  // Cells the loop skips keep this 0, whatever BlankSprite put there, so together with the loop's
  // 1 to 15 all sixteen colours occur.
  std::memset(s.Pixels, 0, sizeof s.Pixels);
  for (int a = 0; a < 30; ++a) {
    for (int b = 0; b < 30; ++b) {
      // Leaves out every cell whose a + b is 1 more than a multiple of 3, such as (0, 1). The
      // remainder by 15 keeps colours in 1 to 15: cell (2, 1) gets 1 + 7 = 8.
      if ((a + b) % 3 != 1) SetCell(s, a, b, static_cast<int8_t>(1 + (a * 3 + b) % 15));
    }
  }
  SetCell(s, 29, 0, 13);
  // Replaces the 1 that the loop gave this corner.
  SetCell(s, 0, 0, 5);
  return s;
}

// ViewerFrames is given only a folder, so the sprite is copied there under the name test.SCF,
// whatever it was called before. A failed ASSERT leaves this helper only, not the test that called
// it.
void ExpectSameAsViewer(const std::string& spriteFile) {
  TempDir dir;
  WriteBytes(dir / "test.SCF", ReadBytes(spriteFile));
  std::vector<std::vector<uint8_t>> shown = ViewerFrames(dir.path());

  RunResult r = RunTool({"frames", "test.SCF", "--dir", "frames"}, dir.path());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  ASSERT_EQ(RunTool({"frames", "test.SCF", "-o", "sheet.png"}, dir.path()).exitCode, 0);
  ASSERT_EQ(RunTool({"frames", "test.SCF", "-o", "anim.gif"}, dir.path()).exitCode, 0);
  // Sizes and the frame count are asserted before the loop, because Cut and the index into
  // gif.frames depend on them.
  host::IndexedImage sheet = ReadPicture(dir / "sheet.png");
  ASSERT_EQ(sheet.width, 4 * kWidth);
  ASSERT_EQ(sheet.height, 4 * kHeight);
  GifFrames gif = ReadGif(dir / "anim.gif");
  ASSERT_EQ(gif.frames.size(), 16u);
  EXPECT_EQ(gif.width, kWidth);
  EXPECT_EQ(gif.height, kHeight);
  EXPECT_TRUE(gif.loops);
  for (int k = 1; k <= 16; ++k) {
    SCOPED_TRACE(k);
    const std::vector<uint8_t>& expected = shown[static_cast<size_t>(k - 1)];
    char name[32];
    std::snprintf(name, sizeof name, "frames/frame-%02d.png", k);
    host::IndexedImage file = ReadPicture(dir / name);
    ASSERT_EQ(file.width, kWidth);
    ASSERT_EQ(file.height, kHeight);
    EXPECT_EQ(file.pixels, expected);
    // Frames fill the sheet row by row, four to a row: frame 6 is at column 1, row 1, so its top
    // left pixel is (41, 31).
    EXPECT_EQ(Cut(sheet, (k - 1) % 4 * kWidth, (k - 1) / 4 * kHeight, kWidth, kHeight), expected);
    EXPECT_EQ(gif.frames[static_cast<size_t>(k - 1)], expected);
  }
}

}  // namespace

TEST(FramesExport, DefaultSampleMatchesTheViewersSnapshots) {
  ExpectSameAsViewer(SCFVIEW_SOURCE_DIR "/examples/test.SCF");
}

TEST(FramesExport, AsymmetricSampleMatchesTheViewersSnapshots) {
  ExpectSameAsViewer(SCFVIEW_SOURCE_DIR "/examples/asymmetric.SCF");
}

TEST(FramesExport, SpriteReachingPastTheBoxMatchesTheViewersSnapshots) {
  TempDir dir;
  WriteSpriteFile(dir / "edge.SCF", {EdgeReaching()});
  ExpectSameAsViewer(dir / "edge.SCF");
}

TEST(FramesExport, NameAndRecordChooseAsTheLoaderDoes) {
  TempDir dir;
  std::string several = SCFVIEW_SOURCE_DIR "/examples/several.SCF";
  // The default is the record the viewer loads, the second.
  for (const auto& choice :
       std::vector<std::vector<std::string>>{{}, {"--record", "2"}, {"--name", ""}}) {
    // Both names are written again on each pass, and without --force an existing output is
    // refused.
    std::vector<std::string> args = {"frames", several, "-o", "a.png", "--force"};
    args.insert(args.end(), choice.begin(), choice.end());
    ASSERT_EQ(RunTool(args, dir.path()).exitCode, 0);
    ASSERT_EQ(RunTool({"frames", several, "--record", "2", "-o", "b.png", "--force"}, dir.path())
                  .exitCode,
              0);
    EXPECT_EQ(ReadBytes(dir / "a.png"), ReadBytes(dir / "b.png"));
  }
  ASSERT_EQ(RunTool({"frames", several, "--name", "square", "-o", "sq.png"}, dir.path()).exitCode,
            0);
  ASSERT_EQ(RunTool({"frames", several, "--record", "3", "-o", "r3.png"}, dir.path()).exitCode, 0);
  EXPECT_EQ(ReadBytes(dir / "sq.png"), ReadBytes(dir / "r3.png"));
  // Shows that the two records give different pictures, so the equalities above could not hold for
  // just any choice.
  EXPECT_NE(ReadBytes(dir / "sq.png"), ReadBytes(dir / "a.png"));

  RunResult r = RunTool({"frames", several, "--name", "nothing", "-o", "n.png"}, dir.path());
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("none has the name \"nothing\""), std::string::npos) << r.err;
  EXPECT_FALSE(Exists(dir / "n.png"));
  // A number past the last record counts as a usage error, code 2, while a name that no record has
  // gives code 1.
  r = RunTool({"export", several, "--record", "4", "-o", "n.png"}, dir.path());
  EXPECT_EQ(r.exitCode, 2);
}

TEST(FramesExport, ScaleMakesBlocks) {
  TempDir dir;
  std::string sample = SCFVIEW_SOURCE_DIR "/examples/test.SCF";
  ASSERT_EQ(RunTool({"frames", sample, "-o", "one.png"}, dir.path()).exitCode, 0);
  ASSERT_EQ(RunTool({"frames", sample, "-o", "two.png", "--scale", "2"}, dir.path()).exitCode, 0);
  host::IndexedImage one = ReadPicture(dir / "one.png");
  host::IndexedImage two = ReadPicture(dir / "two.png");
  ASSERT_EQ(two.width, 2 * one.width);
  ASSERT_EQ(two.height, 2 * one.height);
  for (int y = 0; y < two.height; ++y) {
    // Integer division maps each 2 x 2 block to one source pixel: (2, 4) and (3, 5) both read (1,
    // 2). ASSERT stops at the first mismatch instead of reporting thousands.
    for (int x = 0; x < two.width; ++x) ASSERT_EQ(PixelAt(two, x, y), PixelAt(one, x / 2, y / 2));
  }
}

// At 4:3 every frame is the square one with its rows repeated as the window
// repeats them at that scale (the shared rule), in the files, the sheet and
// the GIF alike; square is the default.
TEST(FramesExport, AtFourThreeRowsAreRepeatedAsTheWindowRepeatsThem) {
  TempDir dir;
  std::string sample = SCFVIEW_SOURCE_DIR "/examples/test.SCF";
  // These square frames at scale 1 are the source from which every expected 4:3 picture below is
  // built.
  ASSERT_EQ(RunTool({"frames", sample, "--dir", "square"}, dir.path()).exitCode, 0);
  ASSERT_EQ(RunTool({"frames", sample, "-o", "default.png"}, dir.path()).exitCode, 0);
  ASSERT_EQ(
      RunTool({"frames", sample, "-o", "square.png", "--aspect", "square"}, dir.path()).exitCode,
      0);
  EXPECT_EQ(ReadBytes(dir / "default.png"), ReadBytes(dir / "square.png"));
  // 31 rows at 480 / 350 of the scale: 42.5 and 127.5, rounded.
  for (auto [scale, height] : {std::pair{1, 43}, std::pair{3, 128}}) {
    SCOPED_TRACE(scale);
    std::string k = std::to_string(scale);
    std::string folder = "tall" + k;
    for (std::vector<std::string> output : std::vector<std::vector<std::string>>{
             {"--dir", folder}, {"-o", "sheet" + k + ".png"}, {"-o", "anim" + k + ".gif"}}) {
      std::vector<std::string> args = {"frames", sample, "--aspect", "4:3", "--scale", k};
      args.insert(args.end(), output.begin(), output.end());
      RunResult r = RunTool(args, dir.path());
      ASSERT_EQ(r.exitCode, 0) << r.err;
    }
    // Ties the heights written out above to the shared rule, so a change in its rounding shows
    // here first.
    ASSERT_EQ(host::ShownRows(kHeight, scale, false), height);
    host::IndexedImage sheet = ReadPicture(dir / ("sheet" + k + ".png"));
    EXPECT_EQ(sheet.width, 4 * kWidth * scale);
    // Each frame is stretched by itself and then stacked: 4 x 43 = 172 rows at scale 1, where
    // stretching the whole 124-row sheet would give 170.
    EXPECT_EQ(sheet.height, 4 * height);
    GifFrames gif = ReadGif(dir / ("anim" + k + ".gif"));
    ASSERT_EQ(gif.frames.size(), 16u);
    EXPECT_EQ(gif.width, kWidth * scale);
    EXPECT_EQ(gif.height, height);
    for (int f = 1; f <= 16; ++f) {
      SCOPED_TRACE(f);
      char name[32];
      // The leading slash lets the same name follow both "square" and the folder of the current
      // scale.
      std::snprintf(name, sizeof name, "/frame-%02d.png", f);
      host::IndexedImage square = ReadPicture(dir / ("square" + std::string(name)));
      std::vector<uint8_t> expected;
      for (int y = 0; y < height; ++y) {
        // Only rows go through the shared rule; columns are plain blocks of `scale` pixels. At
        // scale 1, 43 shown rows draw on 31, so some source rows appear twice.
        int row = host::SourcePixel(y, height, kHeight);
        for (int x = 0; x < kWidth * scale; ++x)
          expected.push_back(PixelAt(square, x / scale, row));
      }
      EXPECT_EQ(ReadPicture(dir / (folder + name)).pixels, expected);
      EXPECT_EQ(
          Cut(sheet, (f - 1) % 4 * kWidth * scale, (f - 1) / 4 * height, kWidth * scale, height),
          expected);
      EXPECT_EQ(gif.frames[static_cast<size_t>(f - 1)], expected);
    }
  }
  // An aspect the tool does not know is a usage error, and no output file is made.
  RunResult bad = RunTool({"frames", sample, "-o", "x.png", "--aspect", "16:9"}, dir.path());
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_FALSE(Exists(dir / "x.png"));
}
