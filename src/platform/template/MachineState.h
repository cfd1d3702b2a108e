#pragma once
// The template machine: a plain 640 x 350 array for its screen, an 80 x 25
// array for its text, no keyboard, the C library's files, a fixed heap.
// Every function of the machine contract (platform/Machine.h) is here, one
// file a part as on the other machines (Adapter, Console, Keyboard, Files,
// Process, Math, Entry), each with its duty beside it and the least that
// does it. A new machine starts as a copy of this folder; every body is the
// place for that machine's own hardware work.
#include <csignal>
#include <cstdint>
#include <cstdio>

namespace template_machine {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 350;
constexpr int kTextRows = 25;
constexpr int kTextColumns = 80;
constexpr int kMaxOpenFiles = 8;

// The machine's one state record.
struct MachineState {
  uint8_t pixels[kScreenHeight][kScreenWidth];  // colour numbers, 0 to 15
  uint8_t textChars[kTextRows][kTextColumns];
  uint8_t textAttrs[kTextRows][kTextColumns];
  uint8_t consoleColour;                // read at the entry
  bool graphicsShown;                   // the monitor shows pixels, not the text
  const char* picturePath;              // the monitor (Keyboard.cpp); null: none
  std::FILE* openFiles[kMaxOpenFiles];  // by handle; null: free
  uint32_t heapUsed;                    // bytes handed out from the heap
};
extern MachineState TheMachine;

// Set by the break's signal handler (Entry.cpp), taken by TakeBreak.
extern volatile std::sig_atomic_t BreakNoted;

// Blanks the text screen in the console's colour.
void ClearText();

}  // namespace template_machine
