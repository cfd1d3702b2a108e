#pragma once
// Calls into the BIOS and DOS, port I/O and far memory, for the 16-bit real
// mode program. Offsets in our own segment are the low 16 bits of pointers.
#include <cstdint>

namespace dos {

struct Registers {
  uint16_t ax = 0;
  uint16_t bx = 0;
  uint16_t cx = 0;
  uint16_t dx = 0;
  uint16_t si = 0;
  uint16_t di = 0;
  bool carry = false;
};

// BP is saved round each call: some BIOSes change it, and the compiler may
// hold a value in it.
#define SCFVIEW_INTERRUPT(number)                                                          \
  inline void Int##number(Registers& r) {                                                  \
    asm volatile("push %%bp\n\tint $0x" #number "\n\tpop %%bp"                             \
                 : "+a"(r.ax), "+b"(r.bx), "+c"(r.cx), "+d"(r.dx), "+S"(r.si), "+D"(r.di), \
                   "=@ccc"(r.carry)                                                        \
                 :                                                                         \
                 : "memory");                                                              \
  }
SCFVIEW_INTERRUPT(10)
SCFVIEW_INTERRUPT(16)
SCFVIEW_INTERRUPT(21)
#undef SCFVIEW_INTERRUPT

inline uint16_t OffsetOf(const void* p) {
  return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(p));
}

inline uint16_t HighByte(uint16_t word) { return word >> 8; }
inline uint16_t LowByte(uint16_t word) { return word & 0xFF; }

inline void OutByte(uint16_t port, uint8_t value) {
  asm volatile("outb %0, %1" : : "a"(value), "Nd"(port));
}
inline void OutWord(uint16_t port, uint16_t value) {
  asm volatile("outw %0, %1" : : "a"(value), "Nd"(port));
}
inline uint8_t InByte(uint16_t port) {
  uint8_t value;
  asm volatile("inb %1, %0" : "=a"(value) : "Nd"(port));
  return value;
}

// Far memory through FS, which the compiler never uses.
inline uint8_t PeekByte(uint16_t segment, uint16_t offset) {
  uint8_t value;
  asm volatile("movw %1, %%fs\n\tmovb %%fs:(%2), %0"
               : "=q"(value)
               : "r"(segment), "r"(static_cast<uint32_t>(offset))
               : "memory");
  return value;
}
inline uint16_t PeekWord(uint16_t segment, uint16_t offset) {
  uint16_t value;
  asm volatile("movw %1, %%fs\n\tmovw %%fs:(%2), %0"
               : "=r"(value)
               : "r"(segment), "r"(static_cast<uint32_t>(offset))
               : "memory");
  return value;
}
inline void PokeByte(uint16_t segment, uint16_t offset, uint8_t value) {
  asm volatile("movw %0, %%fs\n\tmovb %2, %%fs:(%1)"
               :
               : "r"(segment), "r"(static_cast<uint32_t>(offset)), "q"(value)
               : "memory");
}

inline void PokeWord(uint16_t segment, uint16_t offset, uint16_t value) {
  asm volatile("movw %0, %%fs\n\tmovw %2, %%fs:(%1)"
               :
               : "r"(segment), "r"(static_cast<uint32_t>(offset)), "r"(value)
               : "memory");
}

// The machine's one state record: what it found at start and what it has
// handed out since.
struct MachineState {
  uint8_t startAttribute = 0x07;  // at the cursor at start, without blink
  uint8_t modeBefore = 3;         // the video mode InitGraph found, for CloseGraph
  uint32_t heapUsed = 0;          // bytes handed out from __heap_start
  uint16_t savedBreakVector[2] = {0, 0};
  bool vectorsSet = false;
};
extern MachineState TheMachine;

// Start: the text attribute at the cursor, the Ctrl-Break vectors.
void ReadStartAttribute();
void InstallVectors();
// Puts the interrupt vectors back as they were at start.
void RestoreVectors();
// A Ctrl-Break to act on, as if the break handler had seen one.
void NoteBreak();
// The video mode now, without its "keep the memory" bit.
uint8_t CurrentVideoMode();

}  // namespace dos
