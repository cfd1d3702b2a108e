#include "platform/host/displays/terminal/TerminalImage.h"

#include <algorithm>
#include <cstdio>

#include "platform/core/Palette.h"
#include "platform/host/compress/CompressModule.h"

namespace host {
namespace {

void AppendNumber(std::string& out, int n) { out += std::to_string(n); }

// A run of one sixel character, with DECGRI's repeat where it is shorter.
void AppendRun(std::string& out, char sixel, int count) {
  if (count > 3) {
    out += '!';
    AppendNumber(out, count);
    out += sixel;
  } else {
    out.append(static_cast<size_t>(count), sixel);
  }
}

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

void AppendBase64(std::string& out, const uint8_t* bytes, size_t count) {
  for (size_t i = 0; i < count; i += 3) {
    uint32_t group = static_cast<uint32_t>(bytes[i]) << 16;
    if (i + 1 < count) group |= static_cast<uint32_t>(bytes[i + 1]) << 8;
    if (i + 2 < count) group |= bytes[i + 2];
    out += kBase64[(group >> 18) & 63];
    out += kBase64[(group >> 12) & 63];
    out += i + 1 < count ? kBase64[(group >> 6) & 63] : '=';
    out += i + 2 < count ? kBase64[group & 63] : '=';
  }
}

}  // namespace

void PixelPictureSize(int areaWidth, int areaHeight, int limitWidth, int limitHeight,
                      bool squareAspect, int& width, int& height) {
  if (limitWidth > 0) areaWidth = std::min(areaWidth, limitWidth);
  if (limitHeight > 0) areaHeight = std::min(areaHeight, limitHeight);
  PictureArea area = FitPicture(areaWidth, areaHeight, squareAspect);
  width = area.width;
  height = area.height;
}

void ScalePicture(const GraphicsScreen& screen, int width, int height, ScaledPicture& picture) {
  picture.width = width;
  picture.height = height;
  picture.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  std::vector<int> column(static_cast<size_t>(width));
  for (int x = 0; x < width; ++x) {
    column[static_cast<size_t>(x)] = SourcePixel(x, width, kScreenWidth);
  }
  for (int y = 0; y < height; ++y) {
    const uint8_t* source = screen.pixels[SourcePixel(y, height, kScreenHeight)];
    uint8_t* row = picture.pixels.data() + static_cast<size_t>(y) * width;
    for (int x = 0; x < width; ++x) row[x] = source[column[static_cast<size_t>(x)]] & 15;
  }
}

void AppendSixel(std::string& out, const ScaledPicture& picture, int first, int last) {
  // P2 = 1: positions no colour is put on keep what the terminal shows.
  out += "\x1bP0;1;0q\"1;1;";
  AppendNumber(out, picture.width);
  out += ';';
  AppendNumber(out, last - first + 1);
  for (int c = 0; c < 16; ++c) {
    uint32_t rgb = kDefaultPalette[c];
    out += '#';
    AppendNumber(out, c);
    out += ";2";
    for (int shift : {16, 8, 0}) {
      out += ';';
      AppendNumber(out, static_cast<int>(((rgb >> shift) & 0xFF) * 100 + 127) / 255);
    }
  }
  std::vector<uint8_t> bits(static_cast<size_t>(picture.width) * 16);
  for (int top = first; top <= last; top += 6) {
    int rows = std::min(6, last - top + 1);
    std::fill(bits.begin(), bits.end(), 0);
    uint16_t present = 0;
    for (int k = 0; k < rows; ++k) {
      const uint8_t* row = picture.Row(top + k);
      for (int x = 0; x < picture.width; ++x) {
        bits[static_cast<size_t>(row[x]) * picture.width + x] |= static_cast<uint8_t>(1 << k);
        present |= static_cast<uint16_t>(1 << row[x]);
      }
    }
    bool firstColour = true;
    for (int c = 0; c < 16; ++c) {
      if (!(present & (1 << c))) continue;
      if (!firstColour) out += '$';  // back to the band's start for the next colour
      firstColour = false;
      out += '#';
      AppendNumber(out, c);
      const uint8_t* line = bits.data() + static_cast<size_t>(c) * picture.width;
      int end = picture.width;
      while (end > 0 && line[end - 1] == 0) --end;  // nothing to put after the last
      for (int x = 0; x < end;) {
        int run = 1;
        while (x + run < end && line[x + run] == line[x]) ++run;
        AppendRun(out, static_cast<char>('?' + line[x]), run);
        x += run;
      }
    }
    if (top + 6 <= last) out += '-';
  }
  out += "\x1b\\";
}

void AppendKittyImage(std::string& out, const ScaledPicture& picture, int id) {
  std::vector<uint8_t> rgb(picture.pixels.size() * 3);
  for (size_t i = 0; i < picture.pixels.size(); ++i) {
    uint32_t colour = kDefaultPalette[picture.pixels[i] & 15];
    rgb[3 * i] = static_cast<uint8_t>(colour >> 16);
    rgb[3 * i + 1] = static_cast<uint8_t>(colour >> 8);
    rgb[3 * i + 2] = static_cast<uint8_t>(colour);
  }
  // Without the compression module the pixels go as they are: many times
  // the bytes, but every kitty terminal shows them. Said once.
  std::vector<uint8_t> packed;
  std::string error;
  bool compressed = CompressZlibByModule(rgb.data(), rgb.size(), packed, error);
  static bool told = false;
  if (!compressed && !told) {
    told = true;
    std::fprintf(stderr, "scfview: terminal: kitty pictures sent uncompressed: %s\n",
                 error.c_str());
  }
  const std::vector<uint8_t>& data = compressed ? packed : rgb;
  std::string payload;
  AppendBase64(payload, data.data(), data.size());
  // The protocol takes at most 4096 bytes of payload per escape.
  constexpr size_t kChunk = 4096;
  for (size_t at = 0; at < payload.size() || at == 0; at += kChunk) {
    bool more = at + kChunk < payload.size();
    out += "\x1b_G";
    if (at == 0) {
      out += compressed ? "a=T,f=24,o=z,q=2,C=1,i=" : "a=T,f=24,q=2,C=1,i=";
      AppendNumber(out, id);
      out += ",p=1,s=";
      AppendNumber(out, picture.width);
      out += ",v=";
      AppendNumber(out, picture.height);
      out += ',';
    }
    out += more ? "m=1;" : "m=0;";
    out.append(payload, at, std::min(kChunk, payload.size() - at));
    out += "\x1b\\";
    if (!more) break;
  }
}

void AppendKittyDelete(std::string& out, int id) {
  out += "\x1b_Ga=d,d=I,q=2,i=";
  AppendNumber(out, id);
  out += "\x1b\\";
}

}  // namespace host
