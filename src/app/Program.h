#pragma once
#include "sprite/SpriteRecord.h"

// Graphics set-up: driver, VGA check, the 640 x 350 mode, the box outline.
void StartUp();
// Loads the sprite and captures its sixteen views into Frames.
void BuildFrames();
// Captures the sixteen views of Sprite into Frames, as BuildFrames does with
// the loaded sprite; for tools that choose the record themselves.
void BuildFramesFrom(const SpriteRecord& Sprite);
// Copies one box of the screen into a new heap image.
void CaptureFrame(void*& Image);
// Shows the views one at a time until Escape; ends the process.
[[noreturn]] void RunViewer();
// The whole program: StartUp, BuildFrames, RunViewer.
[[noreturn]] void ScfviewMain();
