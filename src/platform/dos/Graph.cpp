// The graphics library on a real VGA in mode 10h: 640 x 350, 16 colours, four
// bit planes at A000:0000, 80 bytes a row, the leftmost pixel in bit 7.
#include "platform/Graph.h"

#include "platform/ImageLayout.h"
#include "platform/dos/Bios.h"
#include "platform/host/Font8x8.h"

namespace {

using dos::InByte;
using dos::OutWord;
using dos::PeekByte;
using dos::PokeByte;
using dos::Registers;

constexpr int16_t CGA = 1, MCGA = 2, EGA = 3, EGAMono = 5, HercMono = 7;
constexpr int16_t CGAHi = 4, MCGAHi = 5, EGAHi = 1, EGAMonoHi = 3, HercMonoHi = 0, VGAHi = 2;
constexpr int16_t grNoInitGraph = -1;
constexpr int16_t grFontNotFound = -8;
constexpr int16_t grInvalidMode = -10;
constexpr int16_t grError = -11;

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 350;
constexpr uint16_t kVideoSegment = 0xA000;
constexpr uint16_t kBytesPerRow = 80;
constexpr uint16_t kGraphicsController = 0x3CE;
constexpr uint16_t kSequencer = 0x3C4;

const char kDriverSignature[] = "SCFVIEW EGA/VGA DRIVER 1";

struct GraphState {
  bool driverRegistered = false;
  bool initialised = false;
  int16_t result = grOk;
  uint8_t color = 15;
  uint16_t thickness = 1;
  uint16_t direction = 0;
  uint16_t charSize = 1;
  uint8_t modeBefore = 3;
};
GraphState g_graph;

bool Ready() {
  if (!g_graph.initialised) g_graph.result = grNoInitGraph;
  return g_graph.initialised;
}

void SetController(uint8_t index, uint8_t value) {
  OutWord(kGraphicsController, static_cast<uint16_t>(index | (value << 8)));
}

// Write mode 0, all planes, no set/reset, no rotation, all bits: what the
// BIOS leaves after the mode switch.
void ResetControllers() {
  OutWord(kSequencer, 0x0F02);  // map mask: all planes
  SetController(0, 0);          // set/reset
  SetController(1, 0);          // enable set/reset
  SetController(3, 0);          // data rotate: replace
  SetController(5, 0);          // write mode 0, read mode 0
  SetController(8, 0xFF);       // bit mask
}

// Combines the colour into one pixel by the data rotate function (0 replace,
// 0x08 and, 0x10 or, 0x18 xor) through set/reset and the bit mask; the dummy
// read loads the latches so the other seven pixels of the byte stay.
void WritePixel(int x, int y, uint8_t color, uint8_t function) {
  if (x < 0 || y < 0 || x >= kScreenWidth || y >= kScreenHeight) return;
  uint16_t offset = static_cast<uint16_t>(y * kBytesPerRow + x / 8);
  SetController(0, color & 15);
  SetController(1, 0x0F);
  SetController(3, function);
  SetController(8, static_cast<uint8_t>(0x80 >> (x % 8)));
  (void)PeekByte(kVideoSegment, offset);
  PokeByte(kVideoSegment, offset, 0xFF);
  ResetControllers();
}

void Plot(int x, int y, uint8_t color) { WritePixel(x, y, color, 0); }

uint8_t ReadPixel(int x, int y) {
  if (x < 0 || y < 0 || x >= kScreenWidth || y >= kScreenHeight) return 0;
  uint16_t offset = static_cast<uint16_t>(y * kBytesPerRow + x / 8);
  uint8_t bit = static_cast<uint8_t>(0x80 >> (x % 8));
  uint8_t color = 0;
  for (uint8_t plane = 0; plane < image_layout::kPlanes; ++plane) {
    SetController(4, plane);  // read map select
    if (PeekByte(kVideoSegment, offset) & bit) color |= static_cast<uint8_t>(1u << plane);
  }
  SetController(4, 0);
  return color;
}

void Order(int16_t& low, int16_t& high) {
  if (low > high) {
    int16_t t = low;
    low = high;
    high = t;
  }
}

void StraightLine(int x1, int y1, int x2, int y2) {
  int spread = g_graph.thickness == 3 ? 1 : 0;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) {
      for (int d = -spread; d <= spread; ++d) {
        if (y1 == y2) {
          Plot(x, y + d, g_graph.color);
        } else {
          Plot(x + d, y, g_graph.color);
        }
      }
    }
  }
}

// The adapter as the video BIOS tells it: display combination (VGA, MCGA),
// then the EGA information call, then the equipment word.
void Detect(int16_t& driver, int16_t& mode) {
  Registers r;
  r.ax = 0x1A00;
  dos::Int10(r);
  if (dos::LowByte(r.ax) == 0x1A) {
    switch (dos::LowByte(r.bx)) {
      case 7:
      case 8:
        driver = VGA, mode = VGAHi;
        return;
      case 0x0A:
      case 0x0B:
      case 0x0C:
        driver = MCGA, mode = MCGAHi;
        return;
      default:
        break;
    }
  }
  r = Registers{};
  r.ax = 0x1200;
  r.bx = 0x0010;
  dos::Int10(r);
  if (dos::LowByte(r.bx) != 0x10) {
    bool mono = dos::HighByte(r.bx) != 0;
    driver = mono ? EGAMono : EGA;
    mode = mono ? EGAMonoHi : EGAHi;
    return;
  }
  uint16_t equipment = dos::PeekWord(0x40, 0x10);
  if ((equipment & 0x30) != 0x30) {
    driver = CGA, mode = CGAHi;
    return;
  }
  // A monochrome adapter: a Hercules card's vertical retrace bit changes.
  uint8_t first = InByte(0x3BA) & 0x80;
  for (uint16_t i = 0; i < 0x8000; ++i) {
    if ((InByte(0x3BA) & 0x80) != first) {
      driver = HercMono, mode = HercMonoHi;
      return;
    }
  }
  driver = grNotDetected, mode = 0;
}

uint8_t CurrentVideoMode() {
  Registers r;
  r.ax = 0x0F00;
  dos::Int10(r);
  return static_cast<uint8_t>(dos::LowByte(r.ax) & 0x7F);
}

void SetVideoMode(uint8_t mode) {
  Registers r;
  r.ax = mode;
  dos::Int10(r);
}

}  // namespace

extern const uint8_t EgaVgaDriverImage[sizeof kDriverSignature] = {
#define SIG(i) static_cast<uint8_t>(kDriverSignature[i])
    SIG(0),  SIG(1),  SIG(2),  SIG(3),  SIG(4),  SIG(5),  SIG(6),  SIG(7),  SIG(8),
    SIG(9),  SIG(10), SIG(11), SIG(12), SIG(13), SIG(14), SIG(15), SIG(16), SIG(17),
    SIG(18), SIG(19), SIG(20), SIG(21), SIG(22), SIG(23), SIG(24)};
#undef SIG

int16_t RegisterBGIDriver(const void* Driver) {
  const auto* bytes = static_cast<const uint8_t*>(Driver);
  bool same = bytes != nullptr;
  for (unsigned i = 0; same && i < sizeof kDriverSignature; ++i) {
    same = bytes[i] == static_cast<uint8_t>(kDriverSignature[i]);
  }
  if (!same) {
    g_graph.result = grInvalidDriver;
    return grInvalidDriver;
  }
  g_graph.driverRegistered = true;
  return 0;
}

void DetectGraph(int16_t& Driver, int16_t& Mode) {
  Detect(Driver, Mode);
  if (Driver < 0) g_graph.result = grNotDetected;
}

void InitGraph(int16_t& Driver, int16_t& Mode, const PString&) {
  auto fail = [&](int16_t code) {
    g_graph.result = code;
    Driver = code;
  };
  int16_t found = 0, foundMode = 0;
  Detect(found, foundMode);
  if (found != VGA) return fail(grNotDetected);
  if (!g_graph.driverRegistered) return fail(grInvalidDriver);
  if (Driver != VGA) return fail(grInvalidDriver);
  if (Mode != VGAMed) return fail(grInvalidMode);
  uint8_t before = CurrentVideoMode();
  // Mode 10h clears the planes and loads the default palette.
  SetVideoMode(0x10);
  if (CurrentVideoMode() != 0x10) return fail(grNotDetected);
  ResetControllers();
  g_graph = GraphState{};
  g_graph.driverRegistered = true;
  g_graph.initialised = true;
  g_graph.modeBefore = before;
}

int16_t GraphResult() {
  int16_t result = g_graph.result;
  g_graph.result = grOk;
  return result;
}

void SetLineStyle(uint16_t LineStyle, uint16_t, uint16_t Thickness) {
  if (!Ready()) return;
  if (LineStyle > 4 || (Thickness != 1 && Thickness != 3)) {
    g_graph.result = grError;
    return;
  }
  g_graph.thickness = Thickness;  // patterns other than solid are drawn solid
}

void SetColor(uint16_t Color) {
  if (!Ready()) return;
  g_graph.color = static_cast<uint8_t>(Color & 15);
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
    g_graph.result = grError;
    return;
  }
  uint32_t width = static_cast<uint32_t>(X2 - X1 + 1);
  uint32_t height = static_cast<uint32_t>(Y2 - Y1 + 1);
  auto* image = static_cast<uint8_t*>(BitMap);
  image_layout::StartImage(image, width, height);
  for (uint32_t row = 0; row < height; ++row) {
    for (uint32_t col = 0; col < width; ++col) {
      uint8_t color = ReadPixel(X1 + static_cast<int>(col), Y1 + static_cast<int>(row));
      image_layout::SetPixel(image, col, row, color);
    }
  }
}

void PutImage(int16_t X, int16_t Y, const void* BitMap, uint16_t BitBlt) {
  if (!Ready()) return;
  const auto* in = static_cast<const uint8_t*>(BitMap);
  uint32_t width = image_layout::Width(in);
  uint32_t height = image_layout::Height(in);
  uint8_t function = BitBlt == XORPut ? 0x18 : BitBlt == OrPut ? 0x10 : BitBlt == AndPut ? 0x08 : 0;
  for (uint32_t row = 0; row < height; ++row) {
    for (uint32_t col = 0; col < width; ++col) {
      uint8_t image = image_layout::Pixel(in, col, row);
      if (BitBlt == NotPut) image = static_cast<uint8_t>(~image & 15);
      WritePixel(X + static_cast<int>(col), Y + static_cast<int>(row), image, function);
    }
  }
}

void PutPixel(int16_t X, int16_t Y, int16_t Color) {
  if (!Ready()) return;
  Plot(X, Y, static_cast<uint8_t>(Color & 15));
}

void SetTextStyle(uint16_t Font, uint16_t Direction, uint16_t CharSize) {
  if (!Ready()) return;
  if (Font != DefaultFont) {
    g_graph.result = grFontNotFound;
    return;
  }
  g_graph.direction = Direction == 0 ? 0 : 1;
  g_graph.charSize = CharSize == 0 ? 1 : CharSize;
}

void OutTextXY(int16_t X, int16_t Y, const PString& TextString) {
  if (!Ready()) return;
  int size = g_graph.charSize;
  for (int i = 0; i < TextString.Length; ++i) {
    uint8_t rows[8];
    host::GlyphRows(static_cast<unsigned char>(TextString.Chars[i]), rows);
    for (int r = 0; r < 8; ++r) {
      for (int c = 0; c < 8; ++c) {
        if (!(rows[r] & (0x80 >> c))) continue;
        for (int dy = 0; dy < size; ++dy) {
          for (int dx = 0; dx < size; ++dx) {
            if (g_graph.direction == 0) {
              Plot(X + i * 8 * size + c * size + dx, Y + r * size + dy, g_graph.color);
            } else {  // upwards: the glyph turned a quarter left
              Plot(X + r * size + dy, Y - i * 8 * size - c * size - dx, g_graph.color);
            }
          }
        }
      }
    }
  }
}

void CloseGraph() {
  if (!g_graph.initialised) return;
  g_graph.initialised = false;
  SetVideoMode(g_graph.modeBefore);
}
