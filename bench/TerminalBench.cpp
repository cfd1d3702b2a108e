// The terminal display's cost in bytes and in start-up time: scfview on a
// pseudo-terminal of a set size that answers its questions (or not), run
// again and again; medians. Usage: terminal_bench SCFVIEW SPRITE [ROUNDS]
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

double NowMs() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

struct Terminal {
  const char* name;
  const char* output;  // SCFVIEW_TERMINAL
  int columns, rows, width, height;
  const char* answer;  // sent once the questions came; null: silent
  const char* pictureStart;
  const char* lastPart;    // of the picture, after its start
  const char* pictureEnd;  // after the last part
};

struct Run {
  double firstPictureMs = 0;
  size_t firstBytes = 0;  // up to the end of the first picture
  size_t stepBytes = 0;   // for one step (M)
};

// The end of the picture that begins at or after `from`, or npos.
size_t PictureEnd(const std::string& out, size_t from, const Terminal& t) {
  size_t start = out.find(t.pictureStart, from);
  if (start == std::string::npos) return std::string::npos;
  size_t last = out.find(t.lastPart, start);
  if (last == std::string::npos) return last;
  if (*t.pictureEnd == '\0') return last + std::string(t.lastPart).size();
  size_t end = out.find(t.pictureEnd, last);
  return end == std::string::npos ? end : end + std::string(t.pictureEnd).size();
}

Run RunOnce(const std::string& scfview, const std::string& folder, const Terminal& t) {
  std::vector<std::string> env = {"PATH=/usr/bin:/bin", "TERM=xterm-256color",
                                  "SCFVIEW_DISPLAY=terminal",
                                  std::string("SCFVIEW_TERMINAL=") + t.output};
  winsize size{};
  size.ws_col = static_cast<unsigned short>(t.columns);
  size.ws_row = static_cast<unsigned short>(t.rows);
  size.ws_xpixel = static_cast<unsigned short>(t.width);
  size.ws_ypixel = static_cast<unsigned short>(t.height);
  int master = -1;
  double start = NowMs();
  pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid == 0) {
    if (chdir(folder.c_str()) != 0) _exit(127);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    char* args[] = {const_cast<char*>(scfview.c_str()), nullptr};
    execve(args[0], args, envp.data());
    _exit(127);
  }
  std::string out;
  Run run;
  bool answered = false, stepped = false;
  size_t stepFrom = 0;
  double deadline = start + 10000;
  while (NowMs() < deadline) {
    pollfd fd{master, POLLIN, 0};
    if (poll(&fd, 1, 5) > 0) {
      char buffer[65536];
      ssize_t n = read(master, buffer, sizeof buffer);
      if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) break;
      if (n > 0) out.append(buffer, static_cast<size_t>(n));
    }
    if (!answered && t.answer != nullptr && out.find("\x1b[c") != std::string::npos) {
      answered = true;
      if (write(master, t.answer, std::string(t.answer).size()) < 0) break;
    }
    if (run.firstBytes == 0) {
      size_t end = PictureEnd(out, 0, t);
      if (end == std::string::npos) continue;
      run.firstPictureMs = NowMs() - start;
      run.firstBytes = end;
    }
    if (!stepped) {
      stepped = true;
      // Everything after the picture (nothing, for one write) counts to the step.
      stepFrom = run.firstBytes;
      if (write(master, "M", 1) < 0) break;
      continue;
    }
    // The step: the picture the viewer sends after M.
    size_t end = PictureEnd(out, stepFrom, t);
    if (end == std::string::npos) continue;
    run.stepBytes = end - stepFrom;
    break;
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  close(master);
  return run;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: terminal_bench SCFVIEW SPRITE [ROUNDS]\n");
    return 2;
  }
  char* resolved = realpath(argv[1], nullptr);
  if (resolved == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  std::string scfview = resolved;
  std::free(resolved);
  int rounds = argc > 3 ? std::atoi(argv[3]) : 20;
  char folder[] = "/tmp/scfview-terminal-bench-XXXXXX";
  if (mkdtemp(folder) == nullptr) return 1;
  std::system(("cp '" + std::string(argv[2]) + "' " + folder + "/test.SCF").c_str());
  const char* sixelAnswer = "\x1b[?2;0;4096;4096S\x1b[?62;4;22c";
  const char* kittyAnswer = "\x1b_Gi=31;OK\x1b\\\x1b[?62;22c";
  // 160 x 49 cells of 8 x 20 pixels: sixel leaves the last line free, so
  // both pixel outputs show 1280 x 960.
  const Terminal terminals[] = {
      {"blocks, 80 x 24 (no questions)", "blocks", 80, 24, 0, 0, nullptr, "\xE2\x96\x80", "\x1b[0m",
       ""},
      {"blocks, 180 x 70 (no questions)", "blocks", 180, 70, 0, 0, nullptr, "\xE2\x96\x80",
       "\x1b[0m", ""},
      {"auto, silent terminal: blocks 80 x 24", "auto", 80, 24, 0, 0, nullptr, "\xE2\x96\x80",
       "\x1b[0m", ""},
      {"auto, answers sixel: 1280 x 960", "auto", 160, 49, 1280, 980, sixelAnswer, "\x1bP",
       "\x1b\\", ""},
      {"auto, answers kitty: 1280 x 960", "auto", 160, 49, 1280, 980, kittyAnswer, "\x1b_Ga=T",
       "m=0;", "\x1b\\"},
  };
  std::printf("%d rounds each, medians\n", rounds);
  std::printf("%-40s %14s %6s %14s %12s\n", "terminal", "first picture", "ratio", "bytes, first",
              "bytes, step");
  double floorMs = 0;  // the first row's: no questions, the least there is to send
  for (const Terminal& t : terminals) {
    std::vector<double> ms, first, step;
    for (int i = 0; i < rounds; ++i) {
      Run run = RunOnce(scfview, folder, t);
      ms.push_back(run.firstPictureMs);
      first.push_back(static_cast<double>(run.firstBytes));
      step.push_back(static_cast<double>(run.stepBytes));
    }
    if (floorMs == 0) floorMs = Median(ms);
    std::printf("%-40s %11.1f ms %6.2f %14.0f %12.0f\n", t.name, Median(ms), Median(ms) / floorMs,
                Median(first), Median(step));
  }
  std::system((std::string("rm -rf ") + folder).c_str());
  return 0;
}
