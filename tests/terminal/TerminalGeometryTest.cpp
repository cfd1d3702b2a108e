// The text area's cells and pixels from what the system and the terminal
// say, within bounds; the pixel picture on it; the rows a sixel step sends.
#include <gtest/gtest.h>

#include <string>

#include "platform/host/displays/terminal/TerminalGeometry.h"

using host::TerminalAnswers;
using host::TerminalGeometry;
using host::TextArea;

TEST(TerminalGeometry, CellsAndPixelsFromTheSystemAndTheAnswersWithinBounds) {
  auto answered = [](int areaWidth, int areaHeight, int columns, int rows, int cellWidth,
                     int cellHeight) {
    TerminalAnswers a;
    a.areaWidth = areaWidth;
    a.areaHeight = areaHeight;
    a.columns = columns;
    a.rows = rows;
    a.cellWidth = cellWidth;
    a.cellHeight = cellHeight;
    return a;
  };
  struct Case {
    const char* name;
    TextArea system;
    TerminalAnswers answers;
    TerminalGeometry geometry;
  };
  const Case cases[] = {
      {"system", {100, 40, 800, 640}, {}, {100, 40, 8, 16}},
      {"the cell answered first",
       {100, 40, 800, 640},
       answered(0, 0, 0, 0, 9, 19),
       {100, 40, 9, 19}},
      // xterm after a resize: borders and slack in the pixels.
      {"slack", {106, 25, 641, 481}, {}, {106, 25, 6, 19}},
      {"answered area", {80, 24, 0, 0}, answered(800, 480, 80, 24, 0, 0), {80, 24, 10, 20}},
      {"nothing told", {80, 24, 0, 0}, {}, {80, 24, 8, 16}},
      {"cells answered alone", {0, 0, 0, 0}, answered(0, 0, 120, 50, 0, 0), {120, 50, 8, 16}},
      {"huge cells", {1, 1, 0, 0}, answered(99999, 99999, 1, 1, 0, 0), {1, 1, 64, 128}},
      {"huge answered cell", {80, 24, 0, 0}, answered(0, 0, 0, 0, 99999, 99999), {80, 24, 64, 128}},
      {"huge system pixels", {100, 40, 65535, 65535}, {}, {100, 40, 64, 128}},
      {"zero cell: the next source",
       {100, 40, 800, 640},
       answered(0, 0, 0, 0, 0, 0),
       {100, 40, 8, 16}},
      {"half a cell told", {100, 40, 800, 640}, answered(0, 0, 0, 0, 9, 0), {100, 40, 8, 16}},
      {"cells smaller than a pixel", {1000, 1000, 10, 10}, {}, {1000, 1000, 8, 16}},
      {"most cells", {65535, 65535, 0, 0}, {}, {65535, 65535, 8, 16}},
      {"overflowing product",
       {30000, 100, 0, 0},
       answered(99999, 99999, 1, 1, 0, 0),
       {30000, 100, 64, 128}},
  };
  for (const Case& c : cases) {
    TerminalGeometry g = host::MeasureTerminal(c.system, c.answers);
    EXPECT_EQ(g.columns, c.geometry.columns) << c.name;
    EXPECT_EQ(g.rows, c.geometry.rows) << c.name;
    EXPECT_EQ(g.cellWidth, c.geometry.cellWidth) << c.name;
    EXPECT_EQ(g.cellHeight, c.geometry.cellHeight) << c.name;
  }
}

TEST(TerminalGeometry, ThePictureFillsWholeCellsAndNoMoreThanTheBound) {
  struct Case {
    const char* name;
    TerminalGeometry geometry;
    bool sixel;  // leaves the last line, takes the sixel limit
    int limitWidth, limitHeight;
    int width, height;
  };
  const Case cases[] = {
      {"kitty, all lines", {160, 48, 8, 20}, false, 0, 0, 1280, 960},
      {"sixel, the last line left", {160, 48, 8, 20}, true, 0, 0, 1253, 940},
      {"sixel limit", {200, 60, 6, 13}, true, 1000, 1000, 1000, 750},
      // xterm after a resize: 24 lines of 19 pixels above the last, not 481 - 19.
      {"xterm resized", {106, 25, 6, 19}, true, 0, 0, 608, 456},
      // konsole's kitty graphics: 25 lines of 18, not the 466 it says.
      {"konsole resized", {76, 25, 9, 18}, false, 0, 0, 600, 450},
      {"bounded", {30000, 100, 64, 128}, false, 0, 0, 4096, 3072},
      {"bounded limit", {30000, 100, 64, 128}, true, 99999, 99999, 4096, 3072},
      {"tiny cells", {80, 24, 1, 1}, true, 0, 0, 31, 23},
      {"no room", {80, 1, 8, 16}, true, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    int width = -1, height = -1;
    host::PicturePixels(c.geometry, c.sixel, c.limitWidth, c.limitHeight, false, width, height);
    EXPECT_EQ(width, c.width) << c.name;
    EXPECT_EQ(height, c.height) << c.name;
  }
}

// Sixel bands for every cell height of common fonts, and kitty's whole
// pictures, on a terminal of 25 lines.
TEST(TerminalGeometry, BandsStartAndEndOnTextLinesInWholeSixelRows) {
  for (int cellHeight = 15; cellHeight <= 20; ++cellHeight) {
    for (bool sixel : {true, false}) {
      SCOPED_TRACE(std::string(sixel ? "sixel" : "kitty") + " in cells of " +
                   std::to_string(cellHeight));
      TerminalGeometry geometry{100, 25, 9, cellHeight};
      int width = 0, height = 0;
      host::PicturePixels(geometry, sixel, 0, 0, false, width, height);
      int lines = geometry.rows - (sixel ? 1 : 0);
      EXPECT_EQ(height, lines * cellHeight) << "the height decides, in whole lines";
      if (!sixel) continue;  // kitty replaces the whole picture, from the top left
      for (int firstChanged = 0; firstChanged < height; firstChanged += 7) {
        for (int lastChanged = firstChanged; lastChanged < height; lastChanged += 11) {
          host::RowBand band = host::SixelBand(firstChanged, lastChanged, height, cellHeight);
          std::string at = std::to_string(firstChanged) + ".." + std::to_string(lastChanged);
          ASSERT_LE(band.first, firstChanged) << at;
          ASSERT_GT(band.end, lastChanged) << at;
          ASSERT_LE(band.end, height) << at;
          ASSERT_EQ(band.first % cellHeight, 0) << at;
          ASSERT_TRUE(band.end % cellHeight == 0 || band.end == height) << at;
          ASSERT_TRUE((band.end - band.first) % 6 == 0 || (band.first == 0 && band.end == height))
              << at << ": " << band.first << ".." << band.end;
        }
      }
    }
  }
  // mlterm's step: rows 171 to 231 changed in 19-pixel cells go out as six
  // lines of 19 (114 rows, 19 sixel bands).
  host::RowBand band = host::SixelBand(171, 231, 456, 19);
  EXPECT_EQ(band.first, 171);
  EXPECT_EQ(band.end, 285);
  // At the picture's foot the band grows upwards instead.
  band = host::SixelBand(440, 455, 456, 19);
  EXPECT_EQ(band.first, 342);
  EXPECT_EQ(band.end, 456);
}
