#pragma once
// Starting programs from the tests: in the background, or run to the end
// with their output.
#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

namespace testing_support {

// Where a child's standard input, output and error are: a descriptor each,
// -1 for /dev/null.
struct ChildStreams {
  int in = -1;
  int out = -1;
  int err = -1;
  int keep = -1;  // one more descriptor the child keeps, under its own number
};

// Starts argv[0] (a path) in a child process with exactly the environment
// env ("NAME=value" each), in folder unless it is empty. The child keeps
// only its three streams and streams.keep, so that a daemon it starts
// (tmux) holds no pipe of the test open. Exit code 127: it did not start.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env,
            const ChildStreams& streams, const std::string& folder = "");

// This process's environment, "NAME=value" each.
std::vector<std::string> CurrentEnvironment();
// The environment, "NAME=value" each, in the order of the names.
std::vector<std::string> EnvironmentStrings(const std::map<std::string, std::string>& env);

struct RunResult {
  int exitCode = -1;  // -1 when killed by a signal
  std::string out;
  std::string err;
};

// Runs a program in the folder with the environment added to a minimal one
// (no DISPLAY, so the display is chosen by the settings alone), its input
// /dev/null, to its end.
RunResult RunProgram(const std::vector<std::string>& argv, const std::string& folder,
                     const std::map<std::string, std::string>& env = {});

}  // namespace testing_support
