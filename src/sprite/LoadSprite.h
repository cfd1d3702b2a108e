#pragma once
#include "platform/PString.h"
#include "sprite/SpriteRecord.h"

// Fills Sprite from the sprite file FileName (".SCF" appended when the name
// has no "."): the only record of a one-record file, else the record named
// SpriteName. A missing file or sprite ends the process with a report.
void LoadSprite(PString FileName, PString SpriteName, SpriteRecord& Sprite);
