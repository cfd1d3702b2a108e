#include "platform/host/png/PngImageData.h"

#include <zlib.h>

#include <cstdint>
#include <vector>

namespace host {
namespace {

constexpr size_t kSignatureBytes = 8;

uint32_t BigEndian(const std::string& bytes, size_t at) {
  return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at])) << 24 |
         static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 1])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 2])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 3]));
}

struct Header {
  uint64_t width = 0, height = 0;
  int bitsPerPixel = 0;
  bool interlaced = false;
};

int ChannelsOf(int colourType) {
  switch (colourType) {
    case 0:  // grey
    case 3:  // palette
      return 1;
    case 2:  // red, green, blue
      return 3;
    case 4:  // grey and alpha
      return 2;
    case 6:  // red, green, blue and alpha
      return 4;
    default:
      return 0;
  }
}

// The filtered rows' bytes: each row a filter byte and its pixels, for each
// of the seven interlace passes that has pixels.
uint64_t RowBytes(const Header& h) {
  auto rows = [&](uint64_t width, uint64_t height) {
    if (width == 0 || height == 0) return uint64_t{0};
    return height * (1 + (width * static_cast<uint64_t>(h.bitsPerPixel) + 7) / 8);
  };
  if (!h.interlaced) return rows(h.width, h.height);
  static const int kPass[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                  {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
  uint64_t total = 0;
  for (const auto& pass : kPass) {
    auto count = [](uint64_t size, int start, int step) {
      return size > static_cast<uint64_t>(start) ? (size - start + step - 1) / step : 0;
    };
    total += rows(count(h.width, pass[0], pass[2]), count(h.height, pass[1], pass[3]));
  }
  return total;
}

}  // namespace

bool PngImageDataFits(const std::string& fileBytes, std::string& reason) {
  Header header;
  bool haveHeader = false;
  std::string data;
  // The chunks: length, type, data, checksum.
  for (size_t at = kSignatureBytes; at + 12 <= fileBytes.size();) {
    uint64_t length = BigEndian(fileBytes, at);
    if (at + 12 + length > fileBytes.size()) break;
    std::string type = fileBytes.substr(at + 4, 4);
    // The header is the first chunk, as the decoder takes it: a second one
    // further on must not raise the bound the image data is held to.
    if (type == "IHDR" && at == kSignatureBytes && length >= 13) {
      header.width = BigEndian(fileBytes, at + 8);
      header.height = BigEndian(fileBytes, at + 12);
      int depth = static_cast<uint8_t>(fileBytes[at + 16]);
      header.bitsPerPixel = depth * ChannelsOf(static_cast<uint8_t>(fileBytes[at + 17]));
      header.interlaced = fileBytes[at + 20] == 1;
      haveHeader = header.bitsPerPixel > 0;
    } else if (type == "IDAT") {
      data.append(fileBytes, at + 8, length);
    } else if (type == "IEND") {
      break;
    }
    at += 12 + length;
  }
  if (!haveHeader || data.empty()) return true;

  uint64_t expected = RowBytes(header);
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) return true;
  stream.next_in = reinterpret_cast<Bytef*>(data.data());
  stream.avail_in = static_cast<uInt>(data.size());
  std::vector<Bytef> scratch(65536);
  uint64_t inflated = 0;
  int status = Z_OK;
  while (status == Z_OK && inflated <= expected) {
    stream.next_out = scratch.data();
    stream.avail_out = static_cast<uInt>(scratch.size());
    status = inflate(&stream, Z_NO_FLUSH);
    inflated += scratch.size() - stream.avail_out;
  }
  inflateEnd(&stream);
  if (inflated <= expected) return true;
  reason = "more compressed image data than its " + std::to_string(header.width) + " x " +
           std::to_string(header.height) + " pixels hold";
  return false;
}

}  // namespace host
