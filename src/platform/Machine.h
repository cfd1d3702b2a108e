#pragma once
// What a machine provides to the platform core: its hardware work and
// nothing else. The core (Graph.cpp, Console.cpp, Runtime.cpp,
// RecordFiles.cpp) owns every rule that is the same on every machine: the
// driver and mode checks, clipping, images, the console's characters, the
// "0, then the scan code" keys, Ctrl-Break, IOResult, the runtime error
// line. Each machine (host/, dos/) implements every function below once,
// plus its entry point, which resets the core (ResetPlatform) and calls
// ScfviewMain. Freestanding: no library types.
#include <cstdint>

#include "platform/PString.h"

namespace machine {

// ---- Graphics adapter

// What detection finds: the driver number (negative when there is none)
// and that adapter's highest mode.
void DetectAdapter(int16_t& Driver, int16_t& Mode);
// Enters the 640 x 350, 16-colour mode with every pixel colour 0 and the
// default palette; false when the mode cannot be had.
bool EnterGraphicsMode();
// Leaves it for the text mode the program started in.
void LeaveGraphicsMode();
// The mode's pixels, one colour number a byte, 640 to a row, when the
// screen is a plain array the core may read and write itself; null when
// it is not (the core then goes through the row services below).
uint8_t* GraphicsPixels();

// Row services, called with spans that lie on the screen (the core clips).
// Colours are 0 to 15.
void ReadRow(int X, int Y, int Count, uint8_t* Colours);
// Combines Colours into the row as PutImage's BitBlt says (CopyPut,
// XORPut, OrPut, AndPut, NotPut).
void CombineRow(int X, int Y, int Count, const uint8_t* Colours, uint16_t BitBlt);
void PlotPixel(int X, int Y, uint8_t Colour);

// ---- Text console

// 80 x 25 colour text, cleared in the console's colour (the one found at
// the cursor at program start); the cursor goes top-left.
void EnterTextMode();
// Where the cursor is as the program starts.
void TextCursor(int& Row, int& Column);
// One character at a cell, in the console's colour.
void PutCell(int Row, int Column, uint8_t Character);
// The whole text screen one line up, the bottom line blank.
void ScrollTextUp();
void MoveCursor(int Row, int Column);
// Console text as it is written, for a machine that also streams it
// elsewhere (the host's standard output); CR LF line ends.
void EchoConsole(const char* Bytes, uint16_t Count);
// The runtime error stop's message; CR LF line ends.
void WriteStandardOutput(const char* Bytes, uint16_t Count);

// ---- Keyboard

struct TypedKey {
  enum class Kind : uint8_t {
    Character,  // one character, Code
    Extended,   // a key without a character: 0, then the scan code Code
    Break,      // Ctrl-Break
  };
  Kind kind;
  uint8_t code;
};

// The screen area a drawing call covered, corners included; may reach off
// the screen. Empty (right < left) before the first drawing.
struct DrawnArea {
  int16_t left = 0, top = 0, right = -1, bottom = -1;
};

// ReadKey is about to return a character, whether or not one is waiting:
// a machine that shows its screen elsewhere brings it up to date here, with
// the area of the last drawing call (for a display that shows only a part).
void KeyWanted(const DrawnArea& LastDrawn);
// Waits for the next key.
TypedKey WaitKey();
// True once for each Ctrl-Break that came since the last call.
bool TakeBreak();
// Keys typed but not yet read are dropped.
void DropTypedKeys();

// ---- Files (the core keeps position, length and IOResult)

// Opens the file for records with the open mode (0 read, 1 write, 2 both):
// 0 with the handle and the length in bytes, else the code to leave (2, 3,
// 4, 5; 100 when a file opened before cannot be opened again). Only regular
// files hold records: anything else gives 5.
uint16_t OpenFile(const PString& Name, uint8_t Mode, int32_t& Handle, uint32_t& Length);
// Reads the next Count bytes: 0 when all came, 100 when fewer were left; a
// read that fails leaves the machine's code (DOS's own; the host's 100).
uint16_t ReadFile(int32_t Handle, void* Bytes, uint16_t Count);
void CloseFile(int32_t Handle);

// ---- Heap and the end

// A block of Size bytes that lives until the process ends; null when the
// heap is exhausted.
void* Allocate(uint16_t Size);
// Ends the process with the exit code; the display mode stays.
[[noreturn]] void EndProcess(uint16_t ExitCode);

// ---- Maths: Sin and Cos of platform/Math.h, IEEE double precision.

}  // namespace machine

// Puts every module of the core in its power-on state: the graphics
// library, the console and keyboard, the record files. Called by each
// machine's boot.
void ResetPlatform();
