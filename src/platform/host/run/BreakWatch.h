#pragma once
// Ctrl-Break from outside (SIGINT) ends the run even when the program cannot
// get to its next ReadKey, or cannot end once it took the break: a display
// waiting on a window system that does not answer, say. The first break
// sets an alarm a second later; if the process still runs then, the alarm
// ends it as the break would ("^C", exit code 255).
namespace host {

// For a machine that is the whole process: the alarm's handler.
void StartBreakWatch();
// From the SIGINT handler: a break came. Async-signal-safe.
void WatchBreak();
// The program took the break and is ending.
void BreakTaken();

}  // namespace host
