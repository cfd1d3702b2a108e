#include "platform/host/BreakWatch.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <thread>

#include "platform/host/Machine.h"

namespace host {
namespace {

// How long a break may wait for the program, and then how long the program
// may take to end once it took it.
constexpr int kTakeMs = 1000;
constexpr int kEndMs = 1000;

int g_wake[2] = {-1, -1};
std::atomic<bool> g_taken{false};

// Sleeps the time, or until the program takes the break.
bool TakenWithin(int ms) {
  for (int waited = 0; waited < ms; waited += 20) {
    if (g_taken.load()) return true;
    ::usleep(20 * 1000);
  }
  return g_taken.load();
}

void Watch() {
  for (;;) {
    pollfd wake{g_wake[0], POLLIN, 0};
    if (::poll(&wake, 1, -1) < 0 && errno == EINTR) continue;
    char byte;
    if (::read(g_wake[0], &byte, 1) != 1) continue;
    if (!TakenWithin(kTakeMs)) EndAbandoningDisplay(255, false, "^C\n");
    // Taken: the program is on its way out; it may not hang there.
    ::usleep(kEndMs * 1000);
    EndAbandoningDisplay(255, false);
  }
}

}  // namespace

void StartBreakWatch() {
  if (g_wake[0] >= 0 || ::pipe2(g_wake, O_CLOEXEC | O_NONBLOCK) != 0) return;
  // The thread hears no signal: they are the program's thread's.
  sigset_t all, before;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &before);
  std::thread(Watch).detach();
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

void WatchBreak() {
  if (g_wake[1] < 0) return;
  int saved = errno;
  char byte = 'b';
  ssize_t ignored = ::write(g_wake[1], &byte, 1);
  (void)ignored;
  errno = saved;
}

void BreakTaken() { g_taken.store(true); }

}  // namespace host
