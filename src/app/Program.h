#pragma once

// Graphics set-up: driver, VGA check, the 640 x 350 mode, the box outline.
void StartUp();
// Loads the sprite and captures its sixteen views into Frames.
void BuildFrames();
// Copies one box of the screen into a new heap image.
void CaptureFrame(void*& Image);
// Shows the views one at a time until Escape; ends the process.
[[noreturn]] void RunViewer();
// The whole program: StartUp, BuildFrames, RunViewer.
[[noreturn]] void ScfviewMain();
