#include "app/Globals.h"

int16_t GraphDriver;
int16_t GraphMode;
SpriteRecord WorkSprite;
SpriteRecord BackupSprite;
FrameImage Frames[MaxFrames + 1];
int16_t FrameIndex;
int16_t FrameCount;
char Key;
