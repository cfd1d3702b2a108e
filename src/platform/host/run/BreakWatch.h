#pragma once
// Ctrl-Break from outside (SIGINT) ends the run even when the program cannot
// get to its next ReadKey: a display waiting on a window system that does
// not answer, say. Each break sets an alarm; when the program has not taken
// the break by then, the alarm ends the process as the break would ("^C",
// exit code 255), and one taken but not ended in time ends it likewise.
namespace host {

// For a machine that is the whole process: the alarm's handler.
void StartBreakWatch();
// From the SIGINT handler: a break came. Async-signal-safe.
void WatchBreak();
// The program took the break and is ending.
void BreakTaken();

}  // namespace host
