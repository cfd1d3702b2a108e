#include "PtyTerminal.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <functional>

#include "support/TestSupport.h"

namespace terminal_testing {
namespace {

long long NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

PtyTerminal::PtyTerminal(const std::string& folder, std::map<std::string, std::string> env,
                         int columns, int rows, int width, int height, const std::string& program) {
  env.try_emplace("PATH", "/usr/bin:/bin");
  env.try_emplace("TERM", "xterm-256color");
  std::vector<std::string> envStrings;
  for (const auto& [k, v] : env) {
    if (!v.empty()) envStrings.push_back(k + "=" + v);  // empty: left unset
  }
  winsize size{};
  size.ws_col = static_cast<unsigned short>(columns);
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_xpixel = static_cast<unsigned short>(width);
  size.ws_ypixel = static_cast<unsigned short>(height);
  startMs_ = NowMs();
  pid_ = forkpty(&master_, nullptr, nullptr, &size);
  if (pid_ == 0) {
    if (chdir(folder.c_str()) != 0) _exit(127);
    std::vector<char*> envp;
    for (const auto& e : envStrings) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    char* args[] = {const_cast<char*>(program.c_str()), nullptr};
    execve(args[0], args, envp.data());
    _exit(127);
  }
  if (pid_ > 0) fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
}

PtyTerminal::~PtyTerminal() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
}

void PtyTerminal::Pump(int ms) {
  long long deadline = NowMs() + ms;
  for (;;) {
    long long now = NowMs();
    if (askedMs_ >= 0) {
      while (answered_ < answers_.size() && now >= askedMs_ + answers_[answered_].afterMs) {
        Type(answers_[answered_++].bytes);
      }
    }
    if (now >= deadline) return;
    int wait = static_cast<int>(deadline - now);
    if (askedMs_ >= 0 && answered_ < answers_.size()) {
      wait = std::min<long long>(wait, askedMs_ + answers_[answered_].afterMs - now);
    }
    pollfd fd{master_, POLLIN, 0};
    if (poll(&fd, 1, std::max(wait, 0)) <= 0) continue;
    char buffer[65536];
    ssize_t n = read(master_, buffer, sizeof buffer);
    if (n <= 0) {
      if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
      return;  // the viewer has gone: nothing more to read
    }
    output_.append(buffer, static_cast<size_t>(n));
    if (askedMs_ < 0 && output_.find("\x1b[c") != std::string::npos) {
      askedMs_ = NowMs();
      askedAtMs_ = static_cast<int>(askedMs_ - startMs_);
    }
  }
}

bool PtyTerminal::PumpUntil(const std::function<bool()>& condition, int timeoutMs) {
  long long deadline = NowMs() + timeoutMs;
  while (!condition()) {
    if (NowMs() > deadline) return false;
    Pump(10);
  }
  return true;
}

void PtyTerminal::Type(const std::string& bytes) {
  size_t at = 0;
  while (at < bytes.size()) {
    ssize_t n = write(master_, bytes.data() + at, bytes.size() - at);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return;
    at += static_cast<size_t>(n);
  }
}

void PtyTerminal::Resize(int columns, int rows, int width, int height) {
  winsize size{};
  size.ws_col = static_cast<unsigned short>(columns);
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_xpixel = static_cast<unsigned short>(width);
  size.ws_ypixel = static_cast<unsigned short>(height);
  ioctl(master_, TIOCSWINSZ, &size);
}

int PtyTerminal::Wait(int timeoutMs) {
  long long deadline = NowMs() + timeoutMs;
  for (;;) {
    Pump(10);
    int status = 0;
    rusage usage{};
    pid_t done = wait4(pid_, &status, WNOHANG, &usage);
    if (done == pid_) {
      peakKilobytes_ = usage.ru_maxrss;
      Pump(10);
      pid_ = -1;
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    if (NowMs() > deadline) return -1;
  }
}

}  // namespace terminal_testing
