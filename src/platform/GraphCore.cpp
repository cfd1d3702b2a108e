/*
 * Holds the drawing state in TheGraph and draws lines, images and text pixel by pixel through the
 * GraphDevice services. Drawing and setting calls ask Ready first, so outside the graphics mode
 * they only leave grNoInitGraph behind. Calls that draw record the area they cover in lastDrawn
 * before they plot. An error waits in result until GraphResult reads it, and a later error
 * replaces an earlier one.
 */
#include "platform/GraphCore.h"

#include "platform/Font8x8.h"
#include "platform/Graph.h"
#include "platform/ImageLayout.h"

GraphState TheGraph;

namespace {

const char kDriverSignature[] = "SCFVIEW EGA/VGA DRIVER 1";

bool Ready() {
  if (!TheGraph.initialised) TheGraph.result = grNoInitGraph;
  return TheGraph.initialised;
}

// The loops below only count upwards, so corners given in reverse must be swapped first.
void Order(int16_t& low, int16_t& high) {
  if (low > high) {
    int16_t t = low;
    low = high;
    high = t;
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
        // The extra pixels go across the line: a horizontal one thickens in y, a vertical one in
        // x. A single point counts as horizontal.
        if (y1 == y2) {
          GraphDevicePlot(x, y + d, TheGraph.color);
        } else {
          GraphDevicePlot(x + d, y, TheGraph.color);
        }
      }
    }
  }
}

}  // namespace

void ResetGraphState() { TheGraph = GraphState{}; }

void EnterGraphState() {
  // This also drops a waiting result code and makes lastDrawn empty again.
  TheGraph = GraphState{};
  TheGraph.driverRegistered = true;
  TheGraph.initialised = true;
}

// The 24 characters and the ending zero make 25 bytes. A longer signature needs more SIG entries,
// or the added bytes stay zero and registration fails.
extern const uint8_t EgaVgaDriverImage[sizeof kDriverSignature] = {
#define SIG(i) static_cast<uint8_t>(kDriverSignature[i])
    SIG(0),  SIG(1),  SIG(2),  SIG(3),  SIG(4),  SIG(5),  SIG(6),  SIG(7),  SIG(8),
    SIG(9),  SIG(10), SIG(11), SIG(12), SIG(13), SIG(14), SIG(15), SIG(16), SIG(17),
    SIG(18), SIG(19), SIG(20), SIG(21), SIG(22), SIG(23), SIG(24)};
#undef SIG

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

int16_t GraphResult() {
  int16_t result = TheGraph.result;
  TheGraph.result = grOk;
  return result;
}

void SetLineStyle(uint16_t LineStyle, uint16_t, uint16_t Thickness) {
  if (!Ready()) return;
  // A refused call leaves the thickness as it was.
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
  // Thickness 3 reaches one pixel further on each side: corners at 94 and 136 would cover 93 to
  // 137.
  NoteDrawn(X1 - spread, Y1 - spread, X2 + spread, Y2 + spread);
  StraightLine(X1, Y1, X2, Y1);
  StraightLine(X1, Y2, X2, Y2);
  StraightLine(X1, Y1, X1, Y2);
  StraightLine(X2, Y1, X2, Y2);
}

uint16_t ImageSize(int16_t X1, int16_t Y1, int16_t X2, int16_t Y2) {
  Order(X1, X2);
  Order(Y1, Y2);
  // Both corners belong to the area, hence the + 1: the capture box, 95 to 135 by 95 to 125, is 41
  // pixels wide and 31 high.
  uint32_t size = image_layout::ImageBytes(static_cast<uint32_t>(X2 - X1 + 1),
                                           static_cast<uint32_t>(Y2 - Y1 + 1));
  return size > 0xFFFF ? 0 : static_cast<uint16_t>(size);
}

void GetImage(int16_t X1, int16_t Y1, int16_t X2, int16_t Y2, void* BitMap) {
  if (!Ready()) return;
  Order(X1, X2);
  Order(Y1, Y2);
  // Refuses an oversized area before anything is written. BitMap must have room for the bytes
  // ImageSize gives.
  if (ImageSize(X1, Y1, X2, Y2) == 0) {
    TheGraph.result = grError;
    return;
  }
  uint32_t width = static_cast<uint32_t>(X2 - X1 + 1);
  uint32_t height = static_cast<uint32_t>(Y2 - Y1 + 1);
  auto* image = static_cast<uint8_t*>(BitMap);
  image_layout::StartImage(image, width, height);
  for (uint32_t row = 0; row < height; ++row) {
    for (uint32_t col = 0; col < width; ++col) {
      uint8_t color = GraphDeviceRead(X1 + static_cast<int>(col), Y1 + static_cast<int>(row));
      image_layout::SetPixel(image, col, row, color);
    }
  }
}

void PutImage(int16_t X, int16_t Y, const void* BitMap, uint16_t BitBlt) {
  if (!Ready()) return;
  const auto* in = static_cast<const uint8_t*>(BitMap);
  // The size comes from the image itself, so BitMap must already hold one laid out as GetImage
  // leaves it.
  uint32_t width = image_layout::Width(in);
  uint32_t height = image_layout::Height(in);
  NoteDrawn(X, Y, X + static_cast<int>(width) - 1, Y + static_cast<int>(height) - 1);
  for (uint32_t row = 0; row < height; ++row) {
    for (uint32_t col = 0; col < width; ++col) {
      GraphDeviceCombine(X + static_cast<int>(col), Y + static_cast<int>(row),
                         image_layout::Pixel(in, col, row), BitBlt);
    }
  }
}

void PutPixel(int16_t X, int16_t Y, int16_t Color) {
  if (!Ready()) return;
  NoteDrawn(X, Y, X, Y);
  GraphDevicePlot(X, Y, static_cast<uint8_t>(Color & 15));
}

void SetTextStyle(uint16_t Font, uint16_t Direction, uint16_t CharSize) {
  if (!Ready()) return;
  if (Font != DefaultFont) {
    TheGraph.result = grFontNotFound;
    return;
  }
  TheGraph.direction = Direction == 0 ? 0 : 1;
  // Size 0 is taken as 1, since the plotting loops would otherwise draw nothing.
  TheGraph.charSize = CharSize == 0 ? 1 : CharSize;
}

void OutTextXY(int16_t X, int16_t Y, const PString& TextString) {
  if (!Ready()) return;
  int size = TheGraph.charSize;
  // Each character takes 8 * size pixels along the text: the viewer's 42-character prompt at size
  // 1 is 336 long, covering x 0 to 335.
  int length = TextString.Length * 8 * size;
  // Empty text draws nothing and leaves lastDrawn to the call before.
  if (length > 0) {
    if (TheGraph.direction == 0) {
      NoteDrawn(X, Y, X + length - 1, Y + 8 * size - 1);
    } else {
      NoteDrawn(X, Y - length + 1, X + 8 * size - 1, Y);
    }
  }
  for (int i = 0; i < TextString.Length; ++i) {
    uint8_t rows[8];
    GlyphRows(static_cast<unsigned char>(TextString.Chars[i]), rows);
    for (int r = 0; r < 8; ++r) {
      for (int c = 0; c < 8; ++c) {
        // The top bit is the glyph's leftmost column. Clear bits are skipped, so the picture shows
        // through between the strokes.
        if (!(rows[r] & (0x80 >> c))) continue;
        for (int dy = 0; dy < size; ++dy) {
          for (int dx = 0; dx < size; ++dx) {
            if (TheGraph.direction == 0) {
              GraphDevicePlot(X + i * 8 * size + c * size + dx, Y + r * size + dy, TheGraph.color);
            } else {  // upwards: the glyph turned a quarter left
              // Glyph rows run along x and columns towards smaller y, so each next character
              // starts 8 * size pixels higher.
              GraphDevicePlot(X + r * size + dy, Y - i * 8 * size - c * size - dx, TheGraph.color);
            }
          }
        }
      }
    }
  }
}
