#include "support/Spawn.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

extern char** environ;

namespace testing_support {
namespace {

// Far past any descriptor a test opens.
constexpr int kMostDescriptors = 1024;

void ReadBoth(int outFd, int errFd, std::string& out, std::string& err) {
  pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
  int open = 2;
  char buffer[4096];
  while (open > 0) {
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n <= 0) {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      } else {
        (i == 0 ? out : err).append(buffer, static_cast<size_t>(n));
      }
    }
  }
}

}  // namespace

pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env,
            const ChildStreams& streams, const std::string& folder) {
  // Made before the fork: the child only calls what is safe there.
  std::vector<char*> args, envp;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  pid_t pid = fork();
  if (pid != 0) return pid;
  int null = ::open("/dev/null", O_RDWR);
  dup2(streams.in >= 0 ? streams.in : null, 0);
  dup2(streams.out >= 0 ? streams.out : null, 1);
  dup2(streams.err >= 0 ? streams.err : null, 2);
  for (int fd = 3; fd < kMostDescriptors; ++fd) {
    if (fd != streams.keep) close(fd);
  }
  if (!folder.empty() && chdir(folder.c_str()) != 0) _exit(127);
  execve(args[0], args.data(), envp.data());
  _exit(127);
}

std::vector<std::string> CurrentEnvironment() {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) env.push_back(*e);
  return env;
}

std::vector<std::string> EnvironmentStrings(const std::map<std::string, std::string>& env) {
  std::vector<std::string> strings;
  for (const auto& [name, value] : env) strings.push_back(name + "=" + value);
  return strings;
}

RunResult RunProgram(const std::vector<std::string>& argv, const std::string& folder,
                     const std::map<std::string, std::string>& env) {
  std::map<std::string, std::string> all = {{"PATH", "/usr/bin:/bin"}};
  if (const char* tmp = std::getenv("TMPDIR")) all["TMPDIR"] = tmp;
  for (const auto& [k, v] : env) all[k] = v;

  int outPipe[2], errPipe[2];
  if (pipe(outPipe) != 0 || pipe(errPipe) != 0) std::abort();
  pid_t pid = Spawn(argv, EnvironmentStrings(all), {.out = outPipe[1], .err = errPipe[1]}, folder);
  close(outPipe[1]);
  close(errPipe[1]);
  RunResult result;
  ReadBoth(outPipe[0], errPipe[0], result.out, result.err);
  int status = 0;
  waitpid(pid, &status, 0);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

}  // namespace testing_support
