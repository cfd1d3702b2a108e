// Times whole processes, interleaved: each round runs every command once, in
// order, so that a slow spell of the machine falls on all of them alike.
// Prints per command the median and the lowest wall time, the median peak
// memory (maximum resident set), and each as a ratio to the first command.
//   Usage: process_timer ROUNDS COMMAND [ARG...] [-- COMMAND [ARG...]]...
// Commands run with standard input and output on /dev/null, in the current
// folder and environment; one that fails stops the timing.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Sample {
  double micros;
  long peakKib;
};

Sample RunOnce(const std::vector<char*>& argv) {
  auto start = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    int devNull = ::open("/dev/null", O_RDWR);
    dup2(devNull, 0);
    dup2(devNull, 1);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (pid < 0 || wait4(pid, &status, 0, &usage) != pid) {
    std::perror("process_timer");
    std::exit(1);
  }
  auto end = std::chrono::steady_clock::now();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "process_timer: %s failed (status %d)\n", argv[0], status);
    std::exit(1);
  }
  return {std::chrono::duration<double, std::micro>(end - start).count(), usage.ru_maxrss};
}

template <typename T>
T Median(std::vector<T> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || std::atoi(argv[1]) < 1) {
    std::fprintf(stderr, "usage: process_timer ROUNDS COMMAND [ARG...] [-- COMMAND [ARG...]]...\n");
    return 2;
  }
  int rounds = std::atoi(argv[1]);
  std::vector<std::vector<char*>> commands(1);
  for (int i = 2; i < argc; ++i) {
    if (std::string(argv[i]) == "--") {
      commands.emplace_back();
    } else {
      commands.back().push_back(argv[i]);
    }
  }
  for (auto& command : commands) {
    if (command.empty()) return 2;
    command.push_back(nullptr);
  }
  for (auto& command : commands) RunOnce(command);  // warm the caches
  std::vector<std::vector<double>> micros(commands.size());
  std::vector<std::vector<long>> peaks(commands.size());
  for (int round = 0; round < rounds; ++round) {
    for (size_t c = 0; c < commands.size(); ++c) {
      Sample s = RunOnce(commands[c]);
      micros[c].push_back(s.micros);
      peaks[c].push_back(s.peakKib);
    }
  }
  double baseTime = Median(micros[0]);
  double basePeak = static_cast<double>(Median(peaks[0]));
  std::printf("%-44s %12s %12s %8s %12s %8s\n", "command", "median us", "lowest us", "ratio",
              "peak KiB", "ratio");
  for (size_t c = 0; c < commands.size(); ++c) {
    std::string name;
    for (char* word : commands[c]) {
      if (word == nullptr) break;
      if (!name.empty()) name += ' ';
      name += word;
    }
    if (name.size() > 44) name = "..." + name.substr(name.size() - 41);
    double time = Median(micros[c]);
    long peak = Median(peaks[c]);
    std::printf("%-44s %12.0f %12.0f %8.2f %12ld %8.2f\n", name.c_str(), time,
                *std::min_element(micros[c].begin(), micros[c].end()), time / baseTime, peak,
                static_cast<double>(peak) / basePeak);
  }
  return 0;
}
