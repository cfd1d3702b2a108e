// Text art of a piece of a grid, as the painter's clipboard holds it, and
// the whole grid's text art still as scftool reads it.
#include <gtest/gtest.h>

#include "TextArt.h"
#include "support/TestSupport.h"

using namespace testing_support;

TEST(TextArtBlock, APieceRoundTripsThroughItsText) {
  // Black drawn is 16, written '0'.
  scftool::CellBlock piece{3, 2, {0, 5, 15, -1, 10, 16}};
  std::string text = scftool::FormatTextArtBlock(piece);
  EXPECT_EQ(text, ".5F\n.A0\n");
  scftool::CellBlock back;
  std::string error;
  ASSERT_TRUE(scftool::ParseTextArtBlock(text, "clip", back, error)) << error;
  EXPECT_EQ(back.width, 3);
  EXPECT_EQ(back.height, 2);
  EXPECT_EQ(back.values, (std::vector<int8_t>{0, 5, 15, 0, 10, 16}));
  // Pasted text often comes with blank lines and Windows line ends.
  ASSERT_TRUE(scftool::ParseTextArtBlock("\r\n.5F\r\n.A0\r\n\r\n", "clip", back, error)) << error;
  EXPECT_EQ(back.height, 2);
}

TEST(TextArtBlock, TextThatIsNotAPieceIsRefusedWithWhere) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"", "\"clip\": no text art in it"},
      {"\n\n", "\"clip\": no text art in it"},
      {"..\n...\n", "\"clip\":2: 3 characters, not 2"},
      {"..\nx.\n", "\"clip\":2:1: 'x' is not '.', 0-9 or A-F"},
      {"..\n\n..\n", "\"clip\":2: more art after a blank line"},
      {"...............................\n", "\"clip\":1: 31 characters, not 30"},
  };
  for (const Case& c : cases) {
    scftool::CellBlock block;
    std::string error;
    EXPECT_FALSE(scftool::ParseTextArtBlock(c.text, "clip", block, error)) << c.text;
    EXPECT_EQ(error, c.error);
  }
  std::string tall;
  for (int i = 0; i < 31; ++i) tall += "1\n";
  scftool::CellBlock block;
  std::string error;
  EXPECT_FALSE(scftool::ParseTextArtBlock(tall, "clip", block, error));
  EXPECT_EQ(error, "\"clip\":31: more than 30 lines");
}

TEST(TextArtBlock, TheWholeGridsArtIsAPieceOfThirtyByThirty) {
  SpriteRecord s = BlankSprite();
  for (int i = 0; i < SpriteCells; ++i) s.Pixels[i] = static_cast<int8_t>(i % 16);
  std::string whole = scftool::FormatTextArt(s);
  scftool::CellBlock block;
  std::string error;
  ASSERT_TRUE(scftool::ParseTextArtBlock(whole, "art", block, error)) << error;
  ASSERT_EQ(block.width, 30);
  ASSERT_EQ(block.height, 30);
  EXPECT_EQ(scftool::FormatTextArtBlock(block), whole);
  SpriteRecord back = BlankSprite();
  ASSERT_TRUE(scftool::ParseTextArt(whole, "art", back, error)) << error;
  for (int a = 0; a < SpriteSide; ++a) {
    for (int b = 0; b < SpriteSide; ++b) EXPECT_EQ(back.Pixels[CellIndex(a, b)], block.At(a, b));
  }
  // A piece is not a whole grid for scftool import.
  EXPECT_FALSE(scftool::ParseTextArt(".5F\n.A1\n", "art", back, error));
  EXPECT_EQ(error, "\"art\":1: 3 characters, not 30");
}
