#pragma once
// The program's state, alive for the whole run.
#include <cstdint>

#include "sprite/SpriteRecord.h"

using FrameImage = void*;  // a heap image of the capture box
constexpr int16_t MaxFrames = 16;

extern int16_t GraphDriver;
extern int16_t GraphMode;
extern SpriteRecord WorkSprite;
extern SpriteRecord BackupSprite;
extern FrameImage Frames[MaxFrames + 1];  // entries 1 to 16
extern int16_t FrameIndex;
extern int16_t FrameCount;
extern char Key;

// The globals as a freshly loaded program has them, for a machine that runs
// the program more than once in one process.
void ClearGlobals();
