/*
 * Defines the state that frame building and the viewer share; ClearGlobals zeroes it and drops
 * image pointers without freeing them.
 */
#include "app/Globals.h"

int16_t GraphDriver;
int16_t GraphMode;
SpriteRecord WorkSprite;
SpriteRecord BackupSprite;
FrameImage Frames[MaxFrames + 1];
int16_t FrameIndex;
int16_t FrameCount;
char Key;

void ClearGlobals() {
  GraphDriver = 0;
  GraphMode = 0;
  WorkSprite = SpriteRecord{};
  BackupSprite = SpriteRecord{};
  for (FrameImage& Frame : Frames) Frame = nullptr;
  FrameIndex = 0;
  FrameCount = 0;
  Key = 0;
}
