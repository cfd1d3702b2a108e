// The sixteen frames as the running program shows them.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "support/TestSupport.h"

using namespace testing_support;

namespace {

// Steps the running program through its frames and examines the snapshots pixel by pixel. A Box
// holds inclusive corners, and the predicates below split the screen into the captured box, the
// one-pixel outline around it, the text line and the rest. BoxOf takes the box's pixels for
// comparing frames, while Residue collects what is wrong outside it. RunAllFrames must come before
// either, since it writes the sprite file and makes the sixteen snapshots they read.
struct Box {
  int x0, y0, x1, y1;
};
// Both ends count, so the box is 135 - 95 + 1 = 41 pixels wide and 125 - 95 + 1 = 31 high.
constexpr Box kCapture = {95, 95, 135, 125};

bool InCapture(int x, int y) {
  return x >= kCapture.x0 && x <= kCapture.x1 && y >= kCapture.y0 && y <= kCapture.y1;
}
bool OnBorder(int x, int y) {
  bool inOuter = x >= 94 && x <= 136 && y >= 94 && y <= 126;
  return inOuter && !InCapture(x, y);
}
bool InTextLine(int x, int y) { return x <= 335 && y <= 7; }

// The space after the last word lets a caller append another key directly: Repeat("M", 2) + "esc"
// gives "M M esc".
std::string Repeat(const std::string& word, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += word + " ";
  return s;
}

// Snapshots are numbered from 1 and padded to four digits, so n = 7 gives snap/screen-0007.png.
std::string Snap(const TempDir& dir, int n) {
  char name[32];
  std::snprintf(name, sizeof name, "snap/screen-%04d.png", n);
  return dir / name;
}

// The box's pixels, row by row.
std::string BoxOf(const host::IndexedImage& image) {
  // Pixel (x, y) ends up at index (y - 95) * 41 + (x - 95). Black is a zero byte, so the string
  // must be compared as a whole and not as a C string.
  std::string pixels;
  for (int y = kCapture.y0; y <= kCapture.y1; ++y) {
    for (int x = kCapture.x0; x <= kCapture.x1; ++x)
      pixels += static_cast<char>(PixelAt(image, x, y));
  }
  return pixels;
}

// Pixels outside the box, the outline and the text line that are not black,
// and outline pixels that are not white.
std::set<std::pair<int, int>> Residue(const host::IndexedImage& image) {
  std::set<std::pair<int, int>> found;
  for (int y = 0; y < 350; ++y) {
    for (int x = 0; x < 640; ++x) {
      uint8_t p = PixelAt(image, x, y);
      // The text line is left out because its pixels are legitimately white.
      if (InCapture(x, y) || InTextLine(x, y)) continue;
      if (OnBorder(x, y) ? p != 15 : p != 0) found.insert({x, y});
    }
  }
  return found;
}

SpriteRecord FullSprite(int8_t value) {
  SpriteRecord s = BlankSprite();
  std::memset(s.Pixels, value, sizeof s.Pixels);
  return s;
}

// Runs the program with one sprite, stepping through all frames with M.
void RunAllFrames(const TempDir& dir, const SpriteRecord& sprite) {
  WriteSpriteFile(dir / "test.SCF", {sprite});
  // Fifteen steps and esc are sixteen key reads, so screen k shows frame k for k = 1 to 16.
  RunResult r = RunScfview(dir.path(), Repeat("M", 15) + "esc");
  // A failed ASSERT leaves only this helper; the calling test carries on.
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
}

}  // namespace

TEST(Frames, EachFrameReachesWhatTheFrameTableSays) {
  // Reach of each frame over all cells, cut to the box.
  const Box reach[16] = {
      {100, 99, 129, 119},  {97, 96, 135, 123}, {95, 96, 137, 125}, {97, 96, 135, 123},
      {101, 100, 130, 120}, {97, 98, 135, 125}, {95, 96, 137, 125}, {96, 97, 134, 124},
      {100, 100, 129, 120}, {96, 97, 134, 124}, {94, 96, 136, 125}, {95, 96, 133, 123},
      {100, 100, 130, 121}, {96, 96, 133, 122}, {93, 95, 134, 124}, {94, 96, 133, 123}};
  TempDir dir;
  RunAllFrames(dir, FullSprite(6));
  for (int k = 1; k <= 16; ++k) {
    SCOPED_TRACE(k);
    host::IndexedImage image = ReadSnapshot(Snap(dir, k));
    // The corners start inside out, so the first coloured pixel sets all four of them.
    Box seen = {999, 999, -1, -1};
    for (int y = kCapture.y0; y <= kCapture.y1; ++y) {
      for (int x = kCapture.x0; x <= kCapture.x1; ++x) {
        if (PixelAt(image, x, y) == 0) continue;
        EXPECT_EQ(PixelAt(image, x, y), 6);
        seen = {std::min(seen.x0, x), std::min(seen.y0, y), std::max(seen.x1, x),
                std::max(seen.y1, y)};
      }
    }
    const Box& r = reach[k - 1];
    // The table gives the uncut reach, so it is cut here as the box cuts the image. Frame 3
    // reaches x = 137, for example, but is seen only up to 135.
    EXPECT_EQ(seen.x0, std::max(r.x0, kCapture.x0));
    EXPECT_EQ(seen.y0, std::max(r.y0, kCapture.y0));
    EXPECT_EQ(seen.x1, std::min(r.x1, kCapture.x1));
    EXPECT_EQ(seen.y1, std::min(r.y1, kCapture.y1));
  }
  std::set<std::pair<int, int>> expected = {{136, 110}, {136, 111}, {137, 110}, {94, 110},
                                            {93, 110},  {94, 109},  {94, 111},  {94, 104}};
  // Frame 1 itself stays within the box, yet its snapshot already has these pixels. They come from
  // the other frames, which are drawn on the same screen before the first one is shown.
  EXPECT_EQ(Residue(ReadSnapshot(Snap(dir, 1))), expected);
}

TEST(Frames, SingleCellsShowWhereTheyLandAndLeaveTheirResidue) {
  {
    TempDir dir;
    SpriteRecord s = BlankSprite();
    SetCell(s, 0, 0, 12);
    RunAllFrames(dir, s);
    host::IndexedImage first = ReadSnapshot(Snap(dir, 1));
    std::string box = BoxOf(first);
    // The index is 4 * 41 + 5 = 169. The count below then requires the other 1270 pixels of the
    // box to be black.
    EXPECT_EQ(box[(99 - 95) * 41 + (100 - 95)], 12);  // (5, 4) within the image
    EXPECT_EQ(std::count(box.begin(), box.end(), '\0'), 41 * 31 - 1);
    EXPECT_EQ(Residue(first), (std::set<std::pair<int, int>>{{94, 110}}));
    EXPECT_EQ(PixelAt(first, 94, 110), 12);
  }
  {
    TempDir dir;
    SpriteRecord s = BlankSprite();
    // This one cell lands outside the box at three places, one on the outline and two just beyond
    // it.
    SetCell(s, 29, 0, 10);
    RunAllFrames(dir, s);
    EXPECT_EQ(Residue(ReadSnapshot(Snap(dir, 1))),
              (std::set<std::pair<int, int>>{{137, 110}, {93, 110}, {94, 104}}));
  }
}

TEST(Frames, WithoutTheEightEdgeCellsNothingIsLeftOutsideTheBox) {
  TempDir dir;
  SpriteRecord s = FullSprite(3);
  for (auto [a, b] :
       {std::pair{0, 0}, {27, 0}, {28, 0}, {29, 0}, {28, 1}, {29, 1}, {29, 2}, {29, 29}}) {
    // A cell of 0 must leave the screen as it is. If it painted black, it would break the white
    // outline and Residue would report it.
    SetCell(s, a, b, 0);
  }
  RunAllFrames(dir, s);
  EXPECT_TRUE(Residue(ReadSnapshot(Snap(dir, 1))).empty());
}

TEST(Frames, AnEmptySpriteGivesBlankFramesUnderTheOutlineAndText) {
  TempDir dir;
  RunAllFrames(dir, BlankSprite());
  for (int k = 1; k <= 16; ++k) {
    host::IndexedImage image = ReadSnapshot(Snap(dir, k));
    EXPECT_EQ(BoxOf(image), std::string(41 * 31, '\0')) << k;
    EXPECT_TRUE(Residue(image).empty());
  }
  // The instruction line is white, at the top left, in its 336 x 8 area.
  host::IndexedImage image = ReadSnapshot(Snap(dir, 16));
  // Counts the white pixels in the area; the low bound below shows that text is there without
  // fixing the shapes of its letters.
  int text = 0;
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 336; ++x) text += PixelAt(image, x, y) == 15;
  }
  EXPECT_GT(text, 100);
}

TEST(Frames, ArrowsAndCapitalsStepWithWrapAroundAndOtherKeysDoNot) {
  TempDir dir;
  // An asymmetric sprite, so that the sixteen frames all differ.
  SpriteRecord s = BlankSprite();
  // The colours run from 1 to 15 and start again, never 0, so every cell of this line is visible.
  for (int b = 0; b < 30; ++b) SetCell(s, 3, b, static_cast<int8_t>(1 + b % 15));
  for (int a = 0; a < 20; ++a) SetCell(s, a, 6, 4);
  RunAllFrames(dir, s);
  // Entry 0 stays unused, so that the index is the frame number.
  std::string frames[17];
  for (int k = 1; k <= 16; ++k) frames[k] = BoxOf(ReadSnapshot(Snap(dir, k)));
  // Only neighbours are compared, which is enough to make each single step visible in the checks
  // below.
  for (int k = 2; k <= 16; ++k) EXPECT_NE(frames[k], frames[k - 1]) << k;

  TempDir steps;
  WriteSpriteFile(steps / "test.SCF", {s});
  // Each script character is one ReadKey, each ReadKey one snapshot of the
  // frame shown before it: an arrow gives 0 (no step) and then its code.
  RunResult r = RunScfview(steps.path(), "left right right K m k x #0 enter M M esc");
  ASSERT_EQ(r.exitCode, 0);
  // Left is read as 0 and then K, so frame 1 is seen twice before the step back to 16. Two rights
  // lead through 1 to 2, and K returns to 1. The keys m, k, x, #0 and enter change nothing, then
  // the two Ms lead to 2 and 3, where esc is read.
  const int shown[] = {1, 1, 16, 16, 1, 1, 2, 1, 1, 1, 1, 1, 1, 2, 3};
  for (size_t i = 0; i < std::size(shown); ++i) {
    EXPECT_EQ(BoxOf(ReadSnapshot(Snap(steps, static_cast<int>(i + 1)))), frames[shown[i]]) << i;
  }
  TempDir around;
  WriteSpriteFile(around / "test.SCF", {s});
  // Sixteen steps from frame 1 go once round, so the seventeenth snapshot must show frame 1 again.
  ASSERT_EQ(RunScfview(around.path(), Repeat("M", 16) + "esc").exitCode, 0);
  EXPECT_EQ(BoxOf(ReadSnapshot(Snap(around, 17))), frames[1]);
}
