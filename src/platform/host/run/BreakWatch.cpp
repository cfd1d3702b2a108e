#include "platform/host/run/BreakWatch.h"

#include <signal.h>
#include <sys/time.h>

#include <csignal>

#include "platform/host/pc/MachineState.h"

namespace host {
namespace {

// How long after a break the process has ended, whether the program took
// it or not: the one second the user is promised, counted from the break.
constexpr int kEndMs = 1000;

volatile std::sig_atomic_t g_watching = 0;
volatile std::sig_atomic_t g_armed = 0;
volatile std::sig_atomic_t g_taken = 0;

void Arm(int ms) {
  itimerval timer{};
  timer.it_value.tv_sec = ms / 1000;
  timer.it_value.tv_usec = (ms % 1000) * 1000;
  setitimer(ITIMER_REAL, &timer, nullptr);
}

// Everything here is async-signal-safe, as EndAbandoningDisplay is without
// its snapshot. A break the program took has had its "^C" written; one it
// could not get to has it written here.
void OnAlarm(int) { EndAbandoningDisplay(255, false, g_taken ? "" : "^C\n"); }

}  // namespace

void StartBreakWatch() {
  struct sigaction action {};
  action.sa_handler = OnAlarm;
  action.sa_flags = SA_RESTART;  // the program's own calls go on undisturbed
  sigemptyset(&action.sa_mask);
  sigaction(SIGALRM, &action, nullptr);
  g_watching = 1;
}

void WatchBreak() {
  if (!g_watching || g_armed) return;
  g_armed = 1;
  Arm(kEndMs);
}

void BreakTaken() { g_taken = 1; }

}  // namespace host
