#pragma once
// The graphics library: a 16-colour screen, lines, single pixels, images of
// screen areas and an 8 x 8 bitmap font. Coordinates are screen pixels with
// (0, 0) at the top left; the viewport is always the whole screen.
#include <cstdint>

#include "platform/PString.h"

// Driver numbers, as detection reports them.
constexpr int16_t CGA = 1;
constexpr int16_t MCGA = 2;
constexpr int16_t EGA = 3;
constexpr int16_t EGAMono = 5;
constexpr int16_t HercMono = 7;
constexpr int16_t VGA = 9;
// Modes: the one the program uses, and each adapter's highest.
constexpr int16_t VGAMed = 1;  // 640 x 350, 16 colours
constexpr int16_t CGAHi = 4;
constexpr int16_t MCGAHi = 5;
constexpr int16_t EGAHi = 1;
constexpr int16_t EGAMonoHi = 3;
constexpr int16_t HercMonoHi = 0;
constexpr int16_t VGAHi = 2;
// GraphResult codes.
constexpr int16_t grOk = 0;
constexpr int16_t grNotDetected = -2;
constexpr int16_t grNoInitGraph = -1;
constexpr int16_t grInvalidDriver = -4;
constexpr int16_t grFontNotFound = -8;
constexpr int16_t grInvalidMode = -10;
constexpr int16_t grError = -11;
// PutImage modes.
constexpr uint16_t CopyPut = 0;
constexpr uint16_t XORPut = 1;
constexpr uint16_t OrPut = 2;
constexpr uint16_t AndPut = 3;
constexpr uint16_t NotPut = 4;
// Line styles, fonts, text directions.
constexpr uint16_t SolidLn = 0;
constexpr uint16_t NormWidth = 1;
constexpr uint16_t DefaultFont = 0;
constexpr uint16_t HorizDir = 0;

// The EGA/VGA device driver, linked into the program so that no driver file
// is ever looked for.
extern const uint8_t EgaVgaDriverImage[];

// Binds a driver image; the driver's number (zero or more), or negative when
// the image is not a driver.
int16_t RegisterBGIDriver(const void* Driver);
// Driver of the adapter found (VGA on a VGA), negative when there is none;
// Mode becomes that adapter's highest mode.
void DetectGraph(int16_t& Driver, int16_t& Mode);
// Enters the mode with every pixel colour 0; failure shows in GraphResult.
void InitGraph(int16_t& Driver, int16_t& Mode, const PString& PathToDriver);
// Result of the last graphics operation; reading it resets it to grOk.
int16_t GraphResult();
void SetLineStyle(uint16_t LineStyle, uint16_t Pattern, uint16_t Thickness);
void SetColor(uint16_t Color);
// One-pixel outline through both corners, in the current colour.
void Rectangle(int16_t X1, int16_t Y1, int16_t X2, int16_t Y2);
// Bytes that GetImage writes for the area; 0 when it is too large.
uint16_t ImageSize(int16_t X1, int16_t Y1, int16_t X2, int16_t Y2);
void GetImage(int16_t X1, int16_t Y1, int16_t X2, int16_t Y2, void* BitMap);
// Puts an image with its top-left pixel at (X, Y), combined by BitBlt.
void PutImage(int16_t X, int16_t Y, const void* BitMap, uint16_t BitBlt);
// Only the colour's low four bits count; points off the screen are not drawn.
inline void PutPixel(int16_t X, int16_t Y, int16_t Color);
void SetTextStyle(uint16_t Font, uint16_t Direction, uint16_t CharSize);
// Text with the top-left corner of its first character at (X, Y).
void OutTextXY(int16_t X, int16_t Y, const PString& TextString);
void CloseGraph();

// PutPixel where the screen is a plain array is a store, written here so
// that a loop that plots pixel by pixel makes no call for each; everything
// else (before InitGraph, a screen reached through the machine) is
// PutPixelChecked's.
#include "platform/core/GraphState.h"

void PutPixelChecked(int16_t X, int16_t Y, int16_t Color);

inline void PutPixel(int16_t X, int16_t Y, int16_t Color) {
  if (TheGraph.pixels == nullptr) return PutPixelChecked(X, Y, Color);
  TheGraph.lastDrawn.left = X;
  TheGraph.lastDrawn.top = Y;
  TheGraph.lastDrawn.right = X;
  TheGraph.lastDrawn.bottom = Y;
  if (X >= 0 && Y >= 0 && X < kGraphWidth && Y < kGraphHeight) {
    TheGraph.pixels[Y * kGraphWidth + X] = static_cast<uint8_t>(Color & 15);
  }
}
