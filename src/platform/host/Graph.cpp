// The graphics library over the machine's 640 x 350 screen of colour numbers.
#include "platform/Graph.h"

#include <cstring>

#include "platform/ImageLayout.h"
#include "platform/host/Font8x8.h"
#include "platform/host/Machine.h"

namespace {

using host::GraphicsScreen;
using host::kScreenHeight;
using host::kScreenWidth;
using host::TheMachine;

constexpr int16_t grNoInitGraph = -1;
constexpr int16_t grFontNotFound = -8;
constexpr int16_t grInvalidMode = -10;
constexpr int16_t grError = -11;

const char kDriverSignature[] = "SCFVIEW EGA/VGA DRIVER 1";

bool Ready() {
  auto& g = TheMachine().graph;
  if (!g.initialised) g.result = grNoInitGraph;
  return g.initialised;
}

void Plot(int x, int y, uint8_t color) {
  if (x < 0 || y < 0 || x >= kScreenWidth || y >= kScreenHeight) return;
  TheMachine().graphics.pixels[y][x] = color & 15;
}

uint8_t ScreenAt(int x, int y) {
  if (x < 0 || y < 0 || x >= kScreenWidth || y >= kScreenHeight) return 0;
  return TheMachine().graphics.pixels[y][x];
}

void Order(int16_t& low, int16_t& high) {
  if (low > high) {
    int16_t t = low;
    low = high;
    high = t;
  }
}

// A horizontal or vertical line, as thick as the line style says.
void StraightLine(int x1, int y1, int x2, int y2) {
  int spread = TheMachine().graph.thickness == 3 ? 1 : 0;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) {
      for (int d = -spread; d <= spread; ++d) {
        if (y1 == y2) {
          Plot(x, y + d, TheMachine().graph.color);
        } else {
          Plot(x + d, y, TheMachine().graph.color);
        }
      }
    }
  }
}

}  // namespace

extern const uint8_t EgaVgaDriverImage[sizeof kDriverSignature] = {
#define SIG(i) static_cast<uint8_t>(kDriverSignature[i])
    SIG(0),  SIG(1),  SIG(2),  SIG(3),  SIG(4),  SIG(5),  SIG(6),  SIG(7),  SIG(8),
    SIG(9),  SIG(10), SIG(11), SIG(12), SIG(13), SIG(14), SIG(15), SIG(16), SIG(17),
    SIG(18), SIG(19), SIG(20), SIG(21), SIG(22), SIG(23), SIG(24)};
#undef SIG

// Byte by byte, stopping at the first difference: what is handed in may be
// shorter than a driver, and nothing past a mismatch may be read.
static bool HasDriverSignature(const void* image) {
  const auto* bytes = static_cast<const unsigned char*>(image);
  for (size_t i = 0; i < sizeof kDriverSignature; ++i) {
    if (bytes[i] != static_cast<unsigned char>(kDriverSignature[i])) return false;
  }
  return true;
}

int16_t RegisterBGIDriver(const void* Driver) {
  auto& g = TheMachine().graph;
  if (Driver == nullptr || !HasDriverSignature(Driver)) {
    g.result = grInvalidDriver;
    return grInvalidDriver;
  }
  g.driverRegistered = true;
  return 0;
}

void DetectGraph(int16_t& Driver, int16_t& Mode) {
  const auto& s = TheMachine().settings;
  Driver = s.adapterDriver;
  Mode = s.adapterMode;
  if (Driver < 0) TheMachine().graph.result = grNotDetected;
}

void InitGraph(int16_t& Driver, int16_t& Mode, const PString&) {
  host::Machine& m = TheMachine();
  auto fail = [&](int16_t code) {
    m.graph.result = code;
    Driver = code;
  };
  if (m.settings.adapterDriver != VGA) return fail(grNotDetected);
  if (!m.graph.driverRegistered) return fail(grInvalidDriver);
  if (Driver != VGA) return fail(grInvalidDriver);
  if (Mode != VGAMed) return fail(grInvalidMode);
  std::memset(m.graphics.pixels, 0, sizeof m.graphics.pixels);
  if (!m.displayOpen) {
    if (!m.display->OpenGraphics(m.graphics)) return fail(grNotDetected);
    m.displayOpen = true;
  }
  m.graph = host::GraphicsState{};
  m.graph.driverRegistered = true;
  m.graph.initialised = true;
  m.graphicsShown = true;
}

int16_t GraphResult() {
  auto& g = TheMachine().graph;
  int16_t result = g.result;
  g.result = grOk;
  return result;
}

void SetLineStyle(uint16_t LineStyle, uint16_t, uint16_t Thickness) {
  if (!Ready()) return;
  auto& g = TheMachine().graph;
  if (LineStyle > 4 || (Thickness != 1 && Thickness != 3)) {
    g.result = grError;
    return;
  }
  g.lineStyle = LineStyle;  // patterns other than solid are drawn solid
  g.thickness = Thickness;
}

void SetColor(uint16_t Color) {
  if (!Ready()) return;
  TheMachine().graph.color = static_cast<uint8_t>(Color & 15);
}

void Rectangle(int16_t X1, int16_t Y1, int16_t X2, int16_t Y2) {
  if (!Ready()) return;
  Order(X1, X2);
  Order(Y1, Y2);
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

void GetImage(int16_t X1, int16_t Y1, int16_t X2, int16_t Y2, void* BitMap) {
  if (!Ready()) return;
  Order(X1, X2);
  Order(Y1, Y2);
  uint16_t size = ImageSize(X1, Y1, X2, Y2);
  if (size == 0) {
    TheMachine().graph.result = grError;
    return;
  }
  uint32_t width = static_cast<uint32_t>(X2 - X1 + 1);
  uint32_t height = static_cast<uint32_t>(Y2 - Y1 + 1);
  auto* image = static_cast<uint8_t*>(BitMap);
  image_layout::StartImage(image, width, height);
  for (uint32_t row = 0; row < height; ++row) {
    for (uint32_t col = 0; col < width; ++col) {
      uint8_t color = ScreenAt(X1 + static_cast<int>(col), Y1 + static_cast<int>(row));
      image_layout::SetPixel(image, col, row, color);
    }
  }
}

void PutImage(int16_t X, int16_t Y, const void* BitMap, uint16_t BitBlt) {
  if (!Ready()) return;
  const auto* in = static_cast<const uint8_t*>(BitMap);
  uint32_t width = image_layout::Width(in);
  uint32_t height = image_layout::Height(in);
  for (uint32_t row = 0; row < height; ++row) {
    for (uint32_t col = 0; col < width; ++col) {
      uint8_t image = image_layout::Pixel(in, col, row);
      int x = X + static_cast<int>(col);
      int y = Y + static_cast<int>(row);
      uint8_t screen = ScreenAt(x, y);
      uint8_t result = image;
      switch (BitBlt) {
        case XORPut:
          result = screen ^ image;
          break;
        case OrPut:
          result = screen | image;
          break;
        case AndPut:
          result = screen & image;
          break;
        case NotPut:
          result = static_cast<uint8_t>(~image);
          break;
        default:
          break;
      }
      Plot(x, y, result);
    }
  }
}

void PutPixel(int16_t X, int16_t Y, int16_t Color) {
  if (!Ready()) return;
  Plot(X, Y, static_cast<uint8_t>(Color & 15));
}

void SetTextStyle(uint16_t Font, uint16_t Direction, uint16_t CharSize) {
  if (!Ready()) return;
  auto& g = TheMachine().graph;
  if (Font != DefaultFont) {
    g.result = grFontNotFound;
    return;
  }
  g.font = Font;
  g.direction = Direction == 0 ? 0 : 1;
  g.charSize = CharSize == 0 ? 1 : CharSize;
}

void OutTextXY(int16_t X, int16_t Y, const PString& TextString) {
  if (!Ready()) return;
  const auto& g = TheMachine().graph;
  int size = g.charSize;
  for (int i = 0; i < TextString.Length; ++i) {
    uint8_t rows[8];
    host::GlyphRows(static_cast<unsigned char>(TextString.Chars[i]), rows);
    for (int r = 0; r < 8; ++r) {
      for (int c = 0; c < 8; ++c) {
        if (!(rows[r] & (0x80 >> c))) continue;
        for (int dy = 0; dy < size; ++dy) {
          for (int dx = 0; dx < size; ++dx) {
            if (g.direction == 0) {
              Plot(X + i * 8 * size + c * size + dx, Y + r * size + dy, g.color);
            } else {  // upwards: the glyph turned a quarter left
              Plot(X + r * size + dy, Y - i * 8 * size - c * size - dx, g.color);
            }
          }
        }
      }
    }
  }
}

void CloseGraph() {
  host::Machine& m = TheMachine();
  if (!m.graph.initialised) return;
  m.graph.initialised = false;
  // Back in the text mode the program started in.
  host::EnterTextMode();
}
