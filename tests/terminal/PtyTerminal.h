#pragma once
// A pretend terminal for the tests: scfview on a pseudo-terminal of a set
// size (cells and pixels), everything it writes kept, and answers to its
// questions sent back as a real terminal would, in pieces and late if asked.
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace terminal_testing {

// Bytes the terminal sends a while after the viewer asked its questions.
struct TimedAnswer {
  int afterMs;
  std::string bytes;
};

class PtyTerminal {
 public:
  // Starts scfview (the build's, or program) in the folder with exactly this
  // environment (TERM and PATH added unless given; a variable given as empty
  // is left unset) on a terminal of columns x rows cells and width x height
  // pixels (0: not told).
  PtyTerminal(const std::string& folder, std::map<std::string, std::string> env, int columns,
              int rows, int width = 0, int height = 0, const std::string& program = SCFVIEW_BINARY);
  ~PtyTerminal();  // kills scfview if it still runs
  PtyTerminal(const PtyTerminal&) = delete;
  PtyTerminal& operator=(const PtyTerminal&) = delete;

  bool started() const { return pid_ > 0; }
  // The answers, sent once the viewer has asked for the device attributes.
  void AnswerWith(std::vector<TimedAnswer> answers) { answers_ = std::move(answers); }
  // Reads what the viewer writes for the time, sending answers when due.
  void Pump(int ms);
  // Pumps until the condition holds (true) or the time-out (false).
  bool PumpUntil(const std::function<bool()>& condition, int timeoutMs = 20000);
  // Bytes as typed on the keyboard.
  void Type(const std::string& bytes);
  // Everything the viewer wrote so far.
  const std::string& output() const { return output_; }
  // How long after start the viewer asked the questions; -1 before.
  int askedAtMs() const { return askedAtMs_; }
  // The exit code once it ended (pumping meanwhile), -1 if killed or not in time.
  int Wait(int timeoutMs = 20000);
  // The most memory the viewer held at once, in kilobytes, once it ended.
  long peakKilobytes() const { return peakKilobytes_; }
  // The terminal takes a new size (the viewer gets SIGWINCH).
  void Resize(int columns, int rows, int width = 0, int height = 0);

 private:
  pid_t pid_ = -1;
  int master_ = -1;
  std::string output_;
  std::vector<TimedAnswer> answers_;
  size_t answered_ = 0;
  long long startMs_ = 0;
  long long askedMs_ = -1;
  int askedAtMs_ = -1;
  long peakKilobytes_ = 0;
};

}  // namespace terminal_testing
