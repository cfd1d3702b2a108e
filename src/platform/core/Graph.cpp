// The graphics library, the same on every machine: its state, the driver
// and mode checks, clipping, lines, images and text. The machine detects the
// adapter, enters and leaves the mode, and moves pixels (platform/Machine.h);
// where its screen is a plain array the library works on it directly.
#include "platform/Graph.h"

#include "platform/Machine.h"
#include "platform/core/CrtCore.h"
#include "platform/core/Font8x8.h"
#include "platform/core/GraphState.h"
#include "platform/core/ImageLayout.h"

GraphState TheGraph;

namespace {

const char kDriverSignature[] = "SCFVIEW EGA/VGA DRIVER 1";

// Images move in chunks of this many pixels a row: a whole number of plane
// bytes, small enough for the stack of a 16-bit program.
constexpr int kChunk = 128;

bool Ready() {
  if (!TheGraph.initialised) TheGraph.result = grNoInitGraph;
  return TheGraph.initialised;
}

bool OnScreen(int x, int y) { return x >= 0 && y >= 0 && x < kGraphWidth && y < kGraphHeight; }

void Plot(int x, int y, uint8_t color) {
  if (!OnScreen(x, y)) return;
  if (TheGraph.pixels != nullptr) {
    TheGraph.pixels[y * kGraphWidth + x] = color;
  } else {
    machine::PlotPixel(x, y, color);
  }
}

void Order(int16_t& low, int16_t& high) {
  if (low > high) {
    int16_t t = low;
    low = high;
    high = t;
  }
}

// The part of [x, x + count) that lies on the screen's columns, as an offset
// into the span and a length (0 when none does).
void ClipSpan(int x, int count, int& skip, int& length) {
  int first = x < 0 ? -x : 0;
  int last = x + count > kGraphWidth ? kGraphWidth - x : count;
  skip = first;
  length = last > first ? last - first : 0;
}

void ReadSpan(int x, int y, int count, uint8_t* colours) {
  if (TheGraph.pixels != nullptr) {
    __builtin_memcpy(colours, TheGraph.pixels + y * kGraphWidth + x, static_cast<unsigned>(count));
  } else {
    machine::ReadRow(x, y, count, colours);
  }
}

// Eight colours as one word, so that a span is combined a word at a step.
inline uint64_t Word(const uint8_t* at) {
  uint64_t word;
  __builtin_memcpy(&word, at, 8);
  return word;
}
inline void PutWord(uint8_t* at, uint64_t word) { __builtin_memcpy(at, &word, 8); }

void CombineSpan(int x, int y, int count, const uint8_t* colours, uint16_t bitBlt) {
  if (TheGraph.pixels == nullptr) return machine::CombineRow(x, y, count, colours, bitBlt);
  uint8_t* row = TheGraph.pixels + y * kGraphWidth + x;
  if (bitBlt != XORPut && bitBlt != OrPut && bitBlt != AndPut && bitBlt != NotPut) {
    __builtin_memcpy(row, colours, static_cast<unsigned>(count));
    return;
  }
  int i = 0;
  for (; i + 8 <= count; i += 8) {
    uint64_t on = Word(row + i), put = Word(colours + i);
    switch (bitBlt) {
      case XORPut:
        PutWord(row + i, on ^ put);
        break;
      case OrPut:
        PutWord(row + i, on | put);
        break;
      case AndPut:
        PutWord(row + i, on & put);
        break;
      default:  // NotPut
        PutWord(row + i, ~put & 0x0F0F0F0F0F0F0F0Fu);
    }
  }
  for (; i < count; ++i) {
    switch (bitBlt) {
      case XORPut:
        row[i] ^= colours[i];
        break;
      case OrPut:
        row[i] |= colours[i];
        break;
      case AndPut:
        row[i] &= colours[i];
        break;
      default:  // NotPut
        row[i] = static_cast<uint8_t>(~colours[i] & 15);
    }
  }
}

// Text across, at size 1, wholly on a plain screen array: each glyph row's
// set bits stored straight into the screen's row, one store a lit pixel.
void PutTextOnArray(int x, int y, const PString& text) {
  for (int i = 0; i < text.Length; ++i) {
    uint8_t rows[8];
    GlyphRows(static_cast<unsigned char>(text.Chars[i]), rows);
    uint8_t* at = TheGraph.pixels + y * kGraphWidth + x + i * 8;
    for (int r = 0; r < 8; ++r, at += kGraphWidth) {
      for (unsigned bits = rows[r]; bits != 0; bits &= bits - 1) {
        at[7 - __builtin_ctz(bits)] = TheGraph.color;  // bit 7 is the leftmost pixel
      }
    }
  }
}

void NoteDrawn(int left, int top, int right, int bottom) {
  TheGraph.lastDrawn.left = static_cast<int16_t>(left);
  TheGraph.lastDrawn.top = static_cast<int16_t>(top);
  TheGraph.lastDrawn.right = static_cast<int16_t>(right);
  TheGraph.lastDrawn.bottom = static_cast<int16_t>(bottom);
}

// A horizontal or vertical line, as thick as the line style says.
void StraightLine(int x1, int y1, int x2, int y2) {
  int spread = TheGraph.thickness == 3 ? 1 : 0;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) {
      for (int d = -spread; d <= spread; ++d) {
        if (y1 == y2) {
          Plot(x, y + d, TheGraph.color);
        } else {
          Plot(x + d, y, TheGraph.color);
        }
      }
    }
  }
}

}  // namespace

void ResetGraph() { TheGraph = GraphState{}; }

extern const uint8_t EgaVgaDriverImage[sizeof kDriverSignature] = "SCFVIEW EGA/VGA DRIVER 1";

int16_t RegisterBGIDriver(const void* Driver) {
  // Byte by byte, never reading past the first difference.
  const auto* bytes = static_cast<const uint8_t*>(Driver);
  bool same = bytes != nullptr;
  for (unsigned i = 0; same && i < sizeof kDriverSignature; ++i) {
    same = bytes[i] == static_cast<uint8_t>(kDriverSignature[i]);
  }
  if (!same) {
    TheGraph.result = grInvalidDriver;
    return grInvalidDriver;
  }
  TheGraph.driverRegistered = true;
  return 0;
}

void DetectGraph(int16_t& Driver, int16_t& Mode) {
  machine::DetectAdapter(Driver, Mode);
  if (Driver < 0) TheGraph.result = grNotDetected;
}

void InitGraph(int16_t& Driver, int16_t& Mode, const PString&) {
  auto fail = [&](int16_t code) {
    TheGraph.result = code;
    Driver = code;
  };
  int16_t found = 0, foundMode = 0;
  machine::DetectAdapter(found, foundMode);
  if (found != VGA) return fail(grNotDetected);
  if (!TheGraph.driverRegistered) return fail(grInvalidDriver);
  if (Driver != VGA) return fail(grInvalidDriver);
  if (Mode != VGAMed) return fail(grInvalidMode);
  if (!machine::EnterGraphicsMode()) return fail(grNotDetected);
  TheGraph = GraphState{};
  TheGraph.driverRegistered = true;
  TheGraph.initialised = true;
  TheGraph.pixels = machine::GraphicsPixels();
}

int16_t GraphResult() {
  int16_t result = TheGraph.result;
  TheGraph.result = grOk;
  return result;
}

void SetLineStyle(uint16_t LineStyle, uint16_t, uint16_t Thickness) {
  if (!Ready()) return;
  if (LineStyle > 4 || (Thickness != 1 && Thickness != 3)) {
    TheGraph.result = grError;
    return;
  }
  TheGraph.thickness = Thickness;  // patterns other than solid are drawn solid
}

void SetColor(uint16_t Color) {
  if (!Ready()) return;
  TheGraph.color = static_cast<uint8_t>(Color & 15);
}

void Rectangle(int16_t X1, int16_t Y1, int16_t X2, int16_t Y2) {
  if (!Ready()) return;
  Order(X1, X2);
  Order(Y1, Y2);
  int spread = TheGraph.thickness == 3 ? 1 : 0;
  NoteDrawn(X1 - spread, Y1 - spread, X2 + spread, Y2 + spread);
  StraightLine(X1, Y1, X2, Y1);
  StraightLine(X1, Y2, X2, Y2);
  StraightLine(X1, Y1, X1, Y2);
  StraightLine(X2, Y1, X2, Y2);
}

uint16_t ImageSize(int16_t X1, int16_t Y1, int16_t X2, int16_t Y2) {
  Order(X1, X2);
  Order(Y1, Y2);
  uint32_t size = image_layout::ImageBytes(static_cast<uint32_t>(X2 - X1 + 1),
                                           static_cast<uint32_t>(Y2 - Y1 + 1));
  return size > 0xFFFF ? 0 : static_cast<uint16_t>(size);
}

namespace {

// An image's rows straight between its planes and a plain screen array,
// eight pixels a word, for a box wholly on the screen: the viewer's every
// capture and step. A row's last, part word touches only the box's pixels.
// Every plane byte is written, so the image needs no clearing first.
void GetRowsFromArray(int x, int y, int width, int height, uint8_t* image) {
  uint32_t groups = image_layout::RowBytes(static_cast<uint32_t>(width));
  uint32_t whole = static_cast<uint32_t>(width) / 8;
  uint32_t part = static_cast<uint32_t>(width) % 8;
  for (int row = 0; row < height; ++row) {
    const uint8_t* from = TheGraph.pixels + (y + row) * kGraphWidth + x;
    uint8_t* planes = image_layout::PlanesOfRow(image, static_cast<uint32_t>(row));
    auto put = [&](uint32_t g, uint64_t eight) {
      planes[g] = image_layout::PlaneByte(eight, 0);
      planes[groups + g] = image_layout::PlaneByte(eight, 1);
      planes[2 * groups + g] = image_layout::PlaneByte(eight, 2);
      planes[3 * groups + g] = image_layout::PlaneByte(eight, 3);
    };
    for (uint32_t g = 0; g < whole; ++g) put(g, Word(from + 8 * g));
    if (part != 0) {
      uint64_t eight = 0;
      for (uint32_t i = 0; i < part; ++i)
        eight |= static_cast<uint64_t>(from[8 * whole + i]) << 8 * i;
      put(whole, eight);
    }
  }
}

// The eight colours of plane byte group g of a row's planes.
inline uint64_t Colours(const uint8_t* planes, uint32_t groups, uint32_t g) {
  const auto& spread = image_layout::kSpread.of;
  return spread[planes[g]] | spread[planes[groups + g]] << 1 | spread[planes[2 * groups + g]] << 2 |
         spread[planes[3 * groups + g]] << 3;
}

template <bool kXor>
void PutRowsOnArray(int x, int y, const uint8_t* image) {
  uint32_t width = image_layout::Width(image);
  uint32_t height = image_layout::Height(image);
  uint32_t groups = image_layout::RowBytes(width);
  uint32_t whole = width / 8;
  uint32_t part = width % 8;
  for (uint32_t row = 0; row < height; ++row) {
    uint8_t* to = TheGraph.pixels + (y + static_cast<int>(row)) * kGraphWidth + x;
    const uint8_t* in = image_layout::PlanesOfRow(image, row);
    for (uint32_t g = 0; g < whole; ++g) {
      uint64_t eight = Colours(in, groups, g);
      PutWord(to + 8 * g, kXor ? eight ^ Word(to + 8 * g) : eight);
    }
    if (part != 0) {
      uint64_t eight = Colours(in, groups, whole);
      uint8_t* at = to + 8 * whole;
      for (uint32_t i = 0; i < part; ++i) {
        auto put = static_cast<uint8_t>(eight >> 8 * i);
        at[i] = kXor ? at[i] ^ put : put;
      }
    }
  }
}

}  // namespace

void GetImage(int16_t X1, int16_t Y1, int16_t X2, int16_t Y2, void* BitMap) {
  if (!Ready()) return;
  Order(X1, X2);
  Order(Y1, Y2);
  if (ImageSize(X1, Y1, X2, Y2) == 0) {
    TheGraph.result = grError;
    return;
  }
  int width = X2 - X1 + 1;
  int height = Y2 - Y1 + 1;
  auto* image = static_cast<uint8_t*>(BitMap);
  if (TheGraph.pixels != nullptr && X1 >= 0 && Y1 >= 0 && X2 < kGraphWidth && Y2 < kGraphHeight) {
    image_layout::StartImageUncleared(image, static_cast<uint32_t>(width),
                                      static_cast<uint32_t>(height));
    return GetRowsFromArray(X1, Y1, width, height, image);
  }
  image_layout::StartImage(image, static_cast<uint32_t>(width), static_cast<uint32_t>(height));
  uint8_t colours[kChunk];
  for (int row = 0; row < height; ++row) {
    int y = Y1 + row;
    if (y < 0 || y >= kGraphHeight) continue;  // off the screen reads as colour 0
    uint8_t* planes = image_layout::PlanesOfRow(image, static_cast<uint32_t>(row));
    for (int start = 0; start < width; start += kChunk) {
      int count = width - start < kChunk ? width - start : kChunk;
      int skip = 0, length = 0;
      ClipSpan(X1 + start, count, skip, length);
      if (length == 0) continue;
      // Only what the span leaves of the chunk's whole plane bytes reads as 0.
      int rounded = (count + 7) / 8 * 8;
      for (int i = 0; i < skip; ++i) colours[i] = 0;
      for (int i = skip + length; i < rounded; ++i) colours[i] = 0;
      ReadSpan(X1 + start + skip, y, length, colours + skip);
      image_layout::PackColours(colours, static_cast<uint32_t>(count), planes,
                                static_cast<uint32_t>(width), static_cast<uint32_t>(start));
    }
  }
}

void PutImage(int16_t X, int16_t Y, const void* BitMap, uint16_t BitBlt) {
  if (!Ready()) return;
  const auto* in = static_cast<const uint8_t*>(BitMap);
  int width = static_cast<int>(image_layout::Width(in));
  int height = static_cast<int>(image_layout::Height(in));
  NoteDrawn(X, Y, X + width - 1, Y + height - 1);
  if (TheGraph.pixels != nullptr && (BitBlt == CopyPut || BitBlt == XORPut) && X >= 0 && Y >= 0 &&
      X + width <= kGraphWidth && Y + height <= kGraphHeight) {
    return BitBlt == XORPut ? PutRowsOnArray<true>(X, Y, in) : PutRowsOnArray<false>(X, Y, in);
  }
  uint8_t colours[kChunk];
  for (int row = 0; row < height; ++row) {
    int y = Y + row;
    if (y < 0 || y >= kGraphHeight) continue;
    const uint8_t* planes = image_layout::PlanesOfRow(in, static_cast<uint32_t>(row));
    for (int start = 0; start < width; start += kChunk) {
      int count = width - start < kChunk ? width - start : kChunk;
      int skip = 0, length = 0;
      ClipSpan(X + start, count, skip, length);
      if (length == 0) continue;
      image_layout::UnpackColours(planes, static_cast<uint32_t>(width),
                                  static_cast<uint32_t>(start), static_cast<uint32_t>(count),
                                  colours);
      CombineSpan(X + start + skip, y, length, colours + skip, BitBlt);
    }
  }
}

void PutPixelChecked(int16_t X, int16_t Y, int16_t Color) {
  if (!Ready()) return;
  NoteDrawn(X, Y, X, Y);
  Plot(X, Y, static_cast<uint8_t>(Color & 15));
}

void SetTextStyle(uint16_t Font, uint16_t Direction, uint16_t CharSize) {
  if (!Ready()) return;
  if (Font != DefaultFont) {
    TheGraph.result = grFontNotFound;
    return;
  }
  TheGraph.direction = Direction == 0 ? 0 : 1;
  TheGraph.charSize = CharSize == 0 ? 1 : CharSize;
}

void OutTextXY(int16_t X, int16_t Y, const PString& TextString) {
  if (!Ready()) return;
  int size = TheGraph.charSize;
  int length = TextString.Length * 8 * size;
  if (length > 0) {
    if (TheGraph.direction == 0) {
      NoteDrawn(X, Y, X + length - 1, Y + 8 * size - 1);
    } else {
      NoteDrawn(X, Y - length + 1, X + 8 * size - 1, Y);
    }
  }
  if (TheGraph.pixels != nullptr && TheGraph.direction == 0 && size == 1 && X >= 0 && Y >= 0 &&
      X + length <= kGraphWidth && Y + 8 <= kGraphHeight) {
    return PutTextOnArray(X, Y, TextString);
  }
  for (int i = 0; i < TextString.Length; ++i) {
    uint8_t rows[8];
    GlyphRows(static_cast<unsigned char>(TextString.Chars[i]), rows);
    for (int r = 0; r < 8; ++r) {
      for (int c = 0; c < 8; ++c) {
        if (!(rows[r] & (0x80 >> c))) continue;
        for (int dy = 0; dy < size; ++dy) {
          for (int dx = 0; dx < size; ++dx) {
            if (TheGraph.direction == 0) {
              Plot(X + i * 8 * size + c * size + dx, Y + r * size + dy, TheGraph.color);
            } else {  // upwards: the glyph turned a quarter left
              Plot(X + r * size + dy, Y - i * 8 * size - c * size - dx, TheGraph.color);
            }
          }
        }
      }
    }
  }
}

void CloseGraph() {
  if (!TheGraph.initialised) return;
  TheGraph.initialised = false;
  TheGraph.pixels = nullptr;
  machine::LeaveGraphicsMode();
  ConsoleCleared();
}
