#pragma once
// What a machine provides to the platform core: its hardware work and
// nothing else. The core (src/platform/core) owns every rule that is the
// same on every machine: the driver and mode checks, clipping, images, the
// console's characters, the "0, then the scan code" keys, Ctrl-Break,
// IOResult, the runtime error line. Each machine (host/pc, dos, template)
// implements every function below once, plus its entry. What each function
// must do is written beside it; src/platform/template holds every one of
// them stubbed, a machine to start a new one from. Freestanding: no library
// types.
//
// The entry, before anything of the core or the program runs:
//  1. Zeroes the program's uninitialised data and runs the constructors of
//     its static objects (a hosted C++ runtime does both; DOS's Start.S
//     does them by hand). The core's and the program's state rely on both.
//  2. Makes double arithmetic IEEE double precision, rounded to nearest
//     (the x87 rounds to 64 bits until told otherwise): the frames are
//     computed in it.
//  3. Reads the console's colour, the text attribute at the cursor without
//     its blink bit, before the screen is touched: the core's reset (step
//     5) is the first to reach the console, and every console call from
//     then on writes in that colour. A machine with no screen of its own to
//     read takes grey on black, 7 (the host).
//  4. Installs the break: from here on a Ctrl-Break (or whatever the
//     machine takes for one: SIGINT, the DOS Ctrl+C) only leaves a note for
//     TakeBreak, and never ends the process by itself.
//  5. Calls ResetPlatform, which puts the core in its power-on state.
//     A machine that runs the program more than once in one process
//     (the host's in-process runs) also clears the program's globals
//     (ClearGlobals in app/Globals.h) here, each time.
//  6. Calls ScfviewMain, which never returns: every run ends in
//     EndProcess.
#include <cstdint>

#include "platform/PString.h"

namespace machine {

// ---- Graphics adapter

// What detection finds: the driver number as platform/Graph.h numbers them
// (VGA 9; negative when there is none) and that adapter's highest mode.
// Asked by DetectGraph and again by InitGraph: the same answer each time.
void DetectAdapter(int16_t& Driver, int16_t& Mode);
// Enters the 640 x 350, 16-colour mode with every pixel colour 0 and the
// default palette (kDefaultPalette, platform/core/Palette.h); false when the
// mode cannot be had, and InitGraph then fails.
bool EnterGraphicsMode();
// Leaves the graphics mode for the text mode the program started in, the
// text screen cleared and the cursor top-left (the core's cursor goes
// there). Called by CloseGraph, only after EnterGraphicsMode succeeded.
void LeaveGraphicsMode();
// The mode's pixels, one colour number a byte, 640 to a row, row 0 first,
// when the screen is a plain array the core may read and write itself; null
// when it is not (the core then goes through the row services below).
// Asked by InitGraph, just after EnterGraphicsMode succeeded. The core
// draws through the pointer until CloseGraph and keeps no copy, so what it
// writes there is what the screen shows; the array must not move while the
// mode is up and stay writable until the process ends (a TextMode without
// CloseGraph leaves the core holding it; what is drawn then is not shown).
uint8_t* GraphicsPixels();

// Row services, used only where GraphicsPixels gives null. Called with
// spans that lie on the screen (the core clips): 0 <= Y < 350,
// 0 <= X <= X + Count - 1 < 640, Count 1 to 128. Colours are 0 to 15.
void ReadRow(int X, int Y, int Count, uint8_t* Colours);
// Combines Colours into the row as PutImage's BitBlt says (CopyPut,
// XORPut, OrPut, AndPut, NotPut of platform/Graph.h; NotPut stores the
// colour's complement in four bits, any other value copies).
void CombineRow(int X, int Y, int Count, const uint8_t* Colours, uint16_t BitBlt);
void PlotPixel(int X, int Y, uint8_t Colour);

// ---- Text console
//
// The text screen is 80 x 25 cells. Console output goes on while the
// graphics mode is up (the "^C" of a break, say): PutCell, ScrollTextUp and
// MoveCursor must then leave the picture as it is, whether the text goes to
// a text screen that is not shown (the host keeps its own) or nowhere
// (DOS skips them: the BIOS would draw them on the picture).

// 80 x 25 colour text, cleared in the console's colour (the one found at
// the cursor at program start); the cursor goes top-left. Leaves the
// graphics mode if it is up: a report after start-up comes without
// CloseGraph. May come in the text mode too.
void EnterTextMode();
// Where the cursor is as the program starts, row and column from 0. Asked
// by ResetPlatform.
void TextCursor(int& Row, int& Column);
// One character at a cell, in the console's colour: any byte but CR, LF,
// BS and the bell, which the core handles itself, shown as the PC's code
// page 437 glyph. 0 <= Row < 25, 0 <= Column < 80.
void PutCell(int Row, int Column, uint8_t Character);
// The whole text screen one line up, the bottom line blank in the
// console's colour.
void ScrollTextUp();
// Where the core's cursor is after each write; a machine that shows no
// cursor may ignore it.
void MoveCursor(int Row, int Column);
// Every byte of console output as it was written (CR LF line ends, BS and
// the bell as they came), after the core has put it on the text screen,
// in the graphics mode too: for a machine that also streams console text
// elsewhere (the host's standard output, with its own line ends). A
// machine whose console is its screen alone does nothing.
void EchoConsole(const char* Bytes, uint16_t Count);
// The runtime error stop's message, one line ended by CR LF, for the
// process's standard output, whichever mode the screen is in.
void WriteStandardOutput(const char* Bytes, uint16_t Count);

// ---- Keyboard
//
// A Ctrl-Break reaches the core by either of two channels, and a machine
// may use both: a note taken by TakeBreak, for a break that comes from
// outside the key stream (an interrupt, a signal), and a Break key from
// WaitKey, for one the keyboard hands over in line (a display's Ctrl+C,
// the key script's "break", DOS's Ctrl+C character). The core looks for a
// note before each ReadKey and each console write, and again after every
// WaitKey; either way the run stops: typed keys dropped, "^C" CR LF on the
// console, EndProcess(255).

struct TypedKey {
  enum class Kind : uint8_t {
    Character,  // one character, Code (0 to 255)
    Extended,   // a key without a character: 0, then the scan code Code
    Break,      // Ctrl-Break; Code is not read
  };
  Kind kind;
  uint8_t code;
};

// The screen area a drawing call covered, corners included; may reach off
// the screen. Empty (right < left) before the first drawing.
struct DrawnArea {
  int16_t left = 0, top = 0, right = -1, bottom = -1;
};

// ReadKey is about to return a character, whether or not one is waiting
// (the scan code of an extended key comes without a wait): a machine that
// shows its screen elsewhere brings it up to date here, with the area of
// the last drawing call (for a display that shows only a part). Called in
// the text mode too.
void KeyWanted(const DrawnArea& LastDrawn);
// Waits for the next key, as long as it takes. A break note that comes
// while waiting must end the wait: return Break, or any key (the core takes
// the note right after). A machine that can give no more keys returns Break,
// so that a run never hangs.
TypedKey WaitKey();
// True if a Ctrl-Break came since the last call, and clears it: breaks that
// came together are taken as one. The note is set from an interrupt or a
// signal handler, so it is read and cleared as such.
bool TakeBreak();
// Keys typed but not yet read are dropped (a break's stop does this before
// its "^C", so that they do not reach what runs next).
void DropTypedKeys();

// ---- Files (the core keeps position, length and IOResult)
//
// Codes a file function gives are the operating system's, as DOS numbers
// them: 2 file not found, 3 path not found, 4 too many open files, 5
// access denied, and any other it has, passed through as they come (DOS's
// 6 invalid handle, say). The core hands them on unchanged to IOResult and
// the runtime error stop's line, so a code is never 0 and 100 means a read
// that could not be done (a short or failed read). A machine whose system numbers its errors
// otherwise maps them onto these, 5 for whatever has no code of its own.

// Opens the file for records with the open mode (0 read, 1 write, 2 both).
// Name is the bound name as the program gave it, up to 255 bytes, no
// terminator: a relative name is in the current directory, found as DOS
// finds it, the case of ASCII letters not counting ("test.SCF" opens
// TEST.SCF; a host whose file system counts case looks for the entry,
// host/pc/DosNames.h). Gives 0 with the handle and the length in bytes, the
// position at the first byte; else the code, with nothing left open. The
// handle is 0 or more: the core keeps -1 for a closed file. The length is
// the file's at the open, at most 2^32 - 1 (a longer file ends there). Only
// regular files hold records: a directory or device gives 5, and the open
// must not wait on one (a FIFO without a writer). 100 when a file this
// machine opened before under the name cannot be opened again (the host
// keeps the file a name first found, so a swap of the path changes nothing).
uint16_t OpenFile(const PString& Name, uint8_t Mode, int32_t& Handle, uint32_t& Length);
// Reads the next Count bytes (a record) at the position, which then
// moves past them: 0 when all came, 100 when fewer were left (the file
// shrank since the open: the core never reads past the length it was
// given), else the machine's code for a failed read (DOS's own; the host's
// 100, the runtime's disk read error). After a short read the bytes that came
// are in Bytes and the rest of Bytes is as it was.
uint16_t ReadFile(int32_t Handle, void* Bytes, uint16_t Count);
// Closes a handle OpenFile gave, once; nothing is reported.
void CloseFile(int32_t Handle);

// ---- Heap and the end

// A block of Size bytes (0 to 65535) that lives until the process ends and
// is never given back; null when the heap is exhausted, which the core
// turns into runtime error 203. Size 0 gives a block, not null. The program
// reads its blocks a byte at a time, so they need no alignment; DOS's are
// word-aligned, as the runtime's were, the host's as malloc gives them.
// The bytes are not cleared.
void* Allocate(uint16_t Size);
// Ends the process with the exit code, the one way every run ends (a parent
// sees its low 8 bits: the program's 0, 1, 100, 203, 255, or a file step's
// code). Before it goes: console output the
// machine held back is flushed (Halt leaves that to the machine), and what
// the machine changed outside the program is given back (interrupt
// vectors, a terminal's modes, a window). The display mode stays: a picture
// on the screen stays there. Called from plain code with nothing on the
// stack to unwind, so a machine that runs the program inside another may
// jump out of it instead of ending (the host's in-process runs).
[[noreturn]] void EndProcess(uint16_t ExitCode);

// ---- Maths, for platform/Math.h

// Sine and cosine of an angle in radians, in IEEE double precision. The
// frames turn by 0 and by -23 to -155 degrees. The coordinate closest to a
// rounding boundary is the y of row 5 at angle 0, 9.1e-13 (2,048 units in
// the last place of 3.5) below 3.5; an error e in Sin and Cos moves it, for
// cell (29, 5), by up to 23.8 e, so at 0 they must be within 3.8e-14 of 0
// and 1. At the other angles every coordinate is 1.2e-4 or more from a
// boundary, and errors up to 5e-6 move no pixel. The C library's functions
// and the x87's fsin and fcos, within a unit or two in the last place and
// exact at 0, are far inside both.
double Sin(double X);
double Cos(double X);

}  // namespace machine

// Puts every module of the core in its power-on state: the graphics
// library, the console and keyboard, the record files. Called by each
// machine's entry (step 5 above).
void ResetPlatform();
