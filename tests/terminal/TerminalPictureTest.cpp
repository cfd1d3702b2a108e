// The graphics screen as terminal cells and colours.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "CellGrid.h"
#include "platform/host/displays/terminal/TerminalPicture.h"

using host::GraphicsScreen;
using host::TerminalColours;
using host::TerminalPicture;
using terminal_testing::CellGrid;
using terminal_testing::CompareWithScreen;

namespace {

std::unique_ptr<GraphicsScreen> PatternScreen() {
  auto screen = std::make_unique<GraphicsScreen>();
  for (int y = 0; y < host::kScreenHeight; ++y) {
    for (int x = 0; x < host::kScreenWidth; ++x) {
      screen->pixels[y][x] = static_cast<uint8_t>((x * 7 + y * 3 + (x * y) / 5) % 16);
    }
  }
  return screen;
}

std::string Shows(const CellGrid& grid, const GraphicsScreen& screen) {
  return CompareWithScreen(grid, [&](int x, int y) { return screen.pixels[y][x]; });
}

}  // namespace

TEST(TerminalColours, PcColoursToAnsiAndRgb) {
  // PC: 1 blue, 2 green, 4 red; ANSI: 1 red, 2 green, 4 blue.
  const uint8_t ansi[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (uint8_t pc = 0; pc < 16; ++pc) EXPECT_EQ(host::AnsiColourOf(pc), ansi[pc]) << int(pc);

  struct Case {
    uint8_t pc;
    bool background;
    TerminalColours colours;
    const char* parameters;
  };
  const Case cases[] = {
      {1, false, TerminalColours::Sixteen, "34"},
      {4, true, TerminalColours::Sixteen, "41"},
      {6, false, TerminalColours::Sixteen, "33"},
      {9, false, TerminalColours::Sixteen, "94"},
      {14, true, TerminalColours::Sixteen, "103"},
      {15, false, TerminalColours::Sixteen, "97"},
      {0, true, TerminalColours::Sixteen, "40"},
      {6, false, TerminalColours::TrueColour, "38;2;170;85;0"},
      {9, true, TerminalColours::TrueColour, "48;2;85;85;255"},
      {0, true, TerminalColours::TrueColour, "48;2;0;0;0"},
  };
  for (const Case& c : cases) {
    std::string out;
    host::AppendColourParameters(out, c.pc, c.background, c.colours);
    EXPECT_EQ(out, c.parameters) << int(c.pc);
  }
}

TEST(TerminalColours, TrueColourOnlyWhenColortermSaysSo) {
  EXPECT_EQ(host::ColoursFromColorterm("truecolor"), TerminalColours::TrueColour);
  EXPECT_EQ(host::ColoursFromColorterm("24bit"), TerminalColours::TrueColour);
  for (const char* other : {"", "256color", "yes", "TRUECOLOR"}) {
    EXPECT_EQ(host::ColoursFromColorterm(other), TerminalColours::Sixteen) << other;
  }
  EXPECT_EQ(host::ColoursFromColorterm(nullptr), TerminalColours::Sixteen);
}

TEST(TerminalPicture, FirstUpdatePaintsTheTopLeftPartThatFits) {
  auto screen = PatternScreen();
  struct Size {
    int columns, rows;
  };
  for (Size size : {Size{180, 70}, Size{1, 1}, Size{37, 3}, Size{700, 200}}) {
    for (TerminalColours colours : {TerminalColours::Sixteen, TerminalColours::TrueColour}) {
      TerminalPicture picture;
      picture.Reset(size.columns, size.rows);
      std::string out;
      picture.Update(*screen, colours, out);
      CellGrid grid(size.columns, size.rows);
      grid.Apply(out);
      EXPECT_EQ(picture.columns(), std::min(size.columns, 640));
      EXPECT_EQ(picture.rows(), std::min(size.rows, 175));
      CellGrid shown(picture.columns(), picture.rows());
      shown.Apply(out);
      EXPECT_EQ(Shows(shown, *screen), "") << size.columns << "x" << size.rows;
      EXPECT_EQ(grid.overflow(), 0);
      // Every cell is painted as a character, none left to an erase.
      EXPECT_EQ(out.find("\x1b[2J"), std::string::npos);
      EXPECT_EQ(out.find("\x1b[K"), std::string::npos);
    }
  }
}

TEST(TerminalPicture, LaterUpdatesSendOnlyTheCellsThatChanged) {
  auto screen = PatternScreen();
  TerminalPicture picture;
  picture.Reset(180, 70);
  CellGrid grid(180, 70);
  std::string out;
  picture.Update(*screen, TerminalColours::Sixteen, out);
  grid.Apply(out);

  out.clear();
  picture.Update(*screen, TerminalColours::Sixteen, out);
  EXPECT_EQ(out, "") << "nothing changed";

  screen->pixels[101][120] ^= 5;
  out.clear();
  picture.Update(*screen, TerminalColours::Sixteen, out);
  EXPECT_LT(out.size(), 40u) << out;
  grid.Apply(out);
  EXPECT_EQ(Shows(grid, *screen), "");

  // A new frame in the viewer's box, 41 x 31 pixels.
  for (int y = 95; y <= 125; ++y) {
    for (int x = 95; x <= 135; ++x) screen->pixels[y][x] = (x + y) % 3 == 0 ? 9 : 0;
  }
  out.clear();
  picture.Update(*screen, TerminalColours::Sixteen, out);
  EXPECT_LT(out.size(), 41u * 16u * 12u);
  grid.Apply(out);
  EXPECT_EQ(Shows(grid, *screen), "");

  // Pixels off the part shown change nothing.
  screen->pixels[300][600] ^= 1;
  out.clear();
  picture.Update(*screen, TerminalColours::Sixteen, out);
  EXPECT_EQ(out, "");
}

TEST(TerminalPicture, ResetPaintsEverythingAgain) {
  auto screen = PatternScreen();
  TerminalPicture picture;
  picture.Reset(50, 20);
  std::string out;
  picture.Update(*screen, TerminalColours::Sixteen, out);
  picture.Reset(60, 25);
  out.clear();
  picture.Update(*screen, TerminalColours::Sixteen, out);
  CellGrid grid(60, 25);
  grid.Apply(out);
  EXPECT_EQ(Shows(grid, *screen), "");
}

TEST(TerminalPicture, TheViewFollowsAnAreaMovingAsLittleAsNeeded) {
  struct Case {
    int columns, rows;          // the terminal
    int startColumn, startRow;  // the view before, moved there by MoveBy
    host::ScreenArea area;
    int column, row;  // the view after
  };
  const host::ScreenArea box{95, 95, 135, 125};
  // The box with its outline and a cell beyond: columns 93 to 137, rows 46
  // to 64.
  const Case cases[] = {
      {80, 24, 0, 0, box, 58, 41},  // right and bottom margins just in
      {60, 20, 0, 0, box, 78, 45},
      {180, 70, 0, 0, box, 0, 0},      // in view already
      {80, 24, 100, 50, box, 93, 46},  // from beyond it: its top left margin just in
      {80, 24, 60, 43, box, 60, 43},   // in view: no move
      {80, 24, 60, 40, box, 60, 41},   // the bottom margin out of view: one row
      {44, 18, 0, 0, box, 93, 46},     // room for the outline alone (43 x 17)
      {42, 16, 0, 0, box, 94, 47},     // room for the area alone (41 x 16)
      {30, 10, 0, 0, box, 95, 47},     // larger than the view: its top left
      {80, 24, 0, 0, {600, 340, 700, 400}, 560, 151},  // clipped to the screen
      {80, 24, 30, 30, {5, 5, 4, 4}, 30, 30},          // empty: no move
      {640, 175, 0, 0, box, 0, 0},                     // the whole screen in view
  };
  for (const Case& c : cases) {
    TerminalPicture picture;
    picture.Reset(c.columns, c.rows);
    picture.MoveBy(c.startColumn, c.startRow);
    picture.Follow(c.area);
    EXPECT_EQ(picture.originColumn(), c.column) << c.columns << "x" << c.rows;
    EXPECT_EQ(picture.originRow(), c.row) << c.columns << "x" << c.rows;
  }
  // MoveBy stays on the screen.
  TerminalPicture picture;
  picture.Reset(80, 24);
  picture.MoveBy(-5, -5);
  EXPECT_EQ(picture.originColumn(), 0);
  picture.MoveBy(1000, 1000);
  EXPECT_EQ(picture.originColumn(), 560);
  EXPECT_EQ(picture.originRow(), 151);
  EXPECT_FALSE(picture.Fits());
  picture.Reset(700, 200);  // larger than the screen: all of it, from its top left
  EXPECT_EQ(picture.originColumn(), 0);
  EXPECT_EQ(picture.originRow(), 0);
  EXPECT_TRUE(picture.Fits());
}

TEST(TerminalPicture, AMovedViewShowsThatPartAndSendsOnlyWhatDiffers) {
  auto screen = PatternScreen();
  TerminalPicture picture;
  picture.Reset(80, 24);
  std::string out;
  picture.Update(*screen, TerminalColours::Sixteen, out);
  picture.MoveBy(50, 30);
  out.clear();
  picture.Update(*screen, TerminalColours::Sixteen, out);
  CellGrid grid(80, 24);
  grid.Apply(out);
  EXPECT_EQ(CompareWithScreen(grid, [&](int x, int y) { return screen->pixels[y + 60][x + 50]; }),
            "");
}
