// Why a sprite file is refused: the one wording the viewer's page, the
// painter and scftool show, from the file's size and first bytes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/host/files/SpriteFileWords.h"

namespace {

using host::FileReader;

constexpr uint64_t kRecord = 941;
constexpr uint64_t kPainterMost = host::kPainterMostRecords * kRecord;

std::string Trouble(uint64_t size, const std::string& head, FileReader reader) {
  char words[host::kFileTroubleBytes];
  std::memset(words, 'x', sizeof words);
  size_t length = host::SpriteFileTrouble("\"ship.SCF\"", size,
                                          reinterpret_cast<const unsigned char*>(head.data()),
                                          head.size(), reader, words, sizeof words);
  EXPECT_EQ(words[length], '\0') << "ended where its length says";
  return std::string(words, length);
}

const char kPng[] = "\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR";

TEST(SpriteFileWords, SayWhyEachReaderRefusesTheFile) {
  const std::string png(kPng, sizeof kPng - 1);
  const std::string over = "; a sprite file holds whole records only";
  const std::string hint = ": make one of it with scftool import PICTURE -o SPRITE.SCF --name \"\"";
  const std::string undecoded = ", but the browser could not decode it";
  struct Case {
    const char* what;
    uint64_t size;
    std::string head;
    std::string viewer;  // scftool's too
    std::string painter;
  };
  const Case cases[] = {
      {"empty", 0, "",
       "\"ship.SCF\" is empty: a sprite file holds one or more records of 941 bytes",
       "\"ship.SCF\" is empty: a sprite file holds one or more records of 941 bytes"},
      {"one record", kRecord, "", "", ""},
      {"a byte short", kRecord - 1, "",
       "\"ship.SCF\" is 940 bytes: 0 whole records of 941 bytes and 940 bytes over" + over,
       "\"ship.SCF\" is 940 bytes: 0 whole records of 941 bytes and 940 bytes over" + over},
      {"one byte over", kRecord + 1, "",
       "\"ship.SCF\" is 942 bytes: 1 whole record of 941 bytes and 1 byte over" + over,
       "\"ship.SCF\" is 942 bytes: 1 whole record of 941 bytes and 1 byte over" + over},
      {"a picture in whole records", 2 * kRecord, png, "", ""},
      {"PNG", 100, png,
       "\"ship.SCF\" is 100 bytes: 0 whole records of 941 bytes and 100 bytes over; it looks like "
       "a PNG picture, not a sprite file" +
           hint,
       "\"ship.SCF\" is 100 bytes: 0 whole records of 941 bytes and 100 bytes over; it looks like "
       "a PNG picture, not a sprite file" +
           undecoded},
      {"GIF87a", 2000, "GIF87a\x1e\0",
       "\"ship.SCF\" is 2000 bytes: 2 whole records of 941 bytes and 118 bytes over; it looks "
       "like a GIF picture, not a sprite file" +
           hint,
       "\"ship.SCF\" is 2000 bytes: 2 whole records of 941 bytes and 118 bytes over; it looks "
       "like a GIF picture, not a sprite file" +
           undecoded},
      {"GIF89a", 7, "GIF89a\x1e",
       "\"ship.SCF\" is 7 bytes: 0 whole records of 941 bytes and 7 bytes over; it looks like a "
       "GIF picture, not a sprite file" +
           hint,
       "\"ship.SCF\" is 7 bytes: 0 whole records of 941 bytes and 7 bytes over; it looks like a "
       "GIF picture, not a sprite file" +
           undecoded},
      {"JPEG", 3, "\xFF\xD8\xFF",
       "\"ship.SCF\" is 3 bytes: 0 whole records of 941 bytes and 3 bytes over; it looks like a "
       "JPEG picture, not a sprite file" +
           hint,
       "\"ship.SCF\" is 3 bytes: 0 whole records of 941 bytes and 3 bytes over; it looks like a "
       "JPEG picture, not a sprite file" +
           undecoded},
      {"WebP", 12, std::string("RIFF\x04\0\0\0WEBP", 12),
       "\"ship.SCF\" is 12 bytes: 0 whole records of 941 bytes and 12 bytes over; it looks like a "
       "WebP picture, not a sprite file" +
           hint,
       "\"ship.SCF\" is 12 bytes: 0 whole records of 941 bytes and 12 bytes over; it looks like a "
       "WebP picture, not a sprite file" +
           undecoded},
      // Signatures cut short, or another RIFF file, are no picture.
      {"half a PNG signature", 5, png.substr(0, 5),
       "\"ship.SCF\" is 5 bytes: 0 whole records of 941 bytes and 5 bytes over" + over,
       "\"ship.SCF\" is 5 bytes: 0 whole records of 941 bytes and 5 bytes over" + over},
      {"RIFF, not WebP", 12, std::string("RIFF\x04\0\0\0WAVE", 12),
       "\"ship.SCF\" is 12 bytes: 0 whole records of 941 bytes and 12 bytes over" + over,
       "\"ship.SCF\" is 12 bytes: 0 whole records of 941 bytes and 12 bytes over" + over},
      {"as many records as the painter holds", kPainterMost, "", "", ""},
      {"a record more", kPainterMost + kRecord, "", "",
       "\"ship.SCF\" is 94100941 bytes: the painter holds files of up to 100000 records "
       "(94100000 bytes); scftool works on larger ones"},
      // The painter reads none of a file that large, so its bytes over go unsaid.
      {"too large with bytes over", kPainterMost + 1, "",
       "\"ship.SCF\" is 94100001 bytes: 100000 whole records of 941 bytes and 1 byte over" + over,
       "\"ship.SCF\" is 94100001 bytes: the painter holds files of up to 100000 records "
       "(94100000 bytes); scftool works on larger ones"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Trouble(c.size, c.head, FileReader::kViewer), c.viewer) << c.what;
    EXPECT_EQ(Trouble(c.size, c.head, FileReader::kScftool), c.viewer) << c.what;
    EXPECT_EQ(Trouble(c.size, c.head, FileReader::kPainter), c.painter) << c.what;
  }
}

TEST(SpriteFileWords, AreCutToTheRoomGivenAndAlwaysEnded) {
  const std::string whole = Trouble(0, "", FileReader::kViewer);
  for (size_t room : {size_t{1}, size_t{2}, size_t{11}, whole.size(), whole.size() + 1}) {
    std::string words(room + 1, 'x');
    size_t length = host::SpriteFileTrouble("\"ship.SCF\"", 0, nullptr, 0, FileReader::kViewer,
                                            words.data(), room);
    EXPECT_EQ(length, std::min(room - 1, whole.size())) << room;
    EXPECT_EQ(std::string(words.data(), length), whole.substr(0, length)) << room;
    EXPECT_EQ(words[length], '\0') << room;
    EXPECT_EQ(words[room], 'x') << "nothing past the room: " << room;
  }
  EXPECT_EQ(host::SpriteFileTrouble("\"ship.SCF\"", 0, nullptr, 0, FileReader::kViewer, nullptr, 0),
            0u);
}

}  // namespace
