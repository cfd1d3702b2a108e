#pragma once
// Ctrl-Break from outside (SIGINT) ends the run even when the program cannot
// get to its next ReadKey: a display waiting on a window system that does
// not answer, say. A thread of its own hears each break; when the program
// has not taken it within a second, the thread ends the process as the
// break would ("^C", exit code 255), without the program's thread.
namespace host {

// Starts the watching thread, once, for a machine that is the whole process.
void StartBreakWatch();
// From the SIGINT handler: a break came. Async-signal-safe.
void WatchBreak();
// The program took the break and is ending.
void BreakTaken();

}  // namespace host
