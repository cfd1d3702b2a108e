#pragma once
// Runs SCFVIEW.COM in DOSBox: a DOS drive of its own, a batch file that
// records the exit code, and, for screens and keys, a virtual X server with
// xdotool typing into the DOSBox window.
#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/host/png/Png.h"
#include "support/TestSupport.h"

namespace dosbox_support {

// True when dosbox, Xvfb and xdotool are all there; else why not.
bool ToolsPresent(std::string& missing);

class DosBoxRun {
 public:
  // machine: DOSBox's machine type (svga_s3, ega, cga, hercules).
  explicit DosBoxRun(std::string machine = "svga_s3");
  ~DosBoxRun();
  DosBoxRun(const DosBoxRun&) = delete;
  DosBoxRun& operator=(const DosBoxRun&) = delete;

  // The DOS drive C: as a host folder.
  std::string Drive() const { return dir_ / "c"; }
  // Commands run in order before SCFVIEW.COM (e.g. a resident helper).
  void RunFirst(const std::string& command) { before_.push_back(command); }
  struct RunOptions {
    bool redirectOutput = false;  // standard output into OUT.TXT
    bool dumpScreen = false;      // the text screen left into SCREEN.TXT
    bool waitForKey = false;      // then a key wait, to look at the screen
  };
  // Runs SCFVIEW.COM in the drive's folder (empty: C:\), its exit code into
  // EXIT.TXT there; any number of runs, in order.
  void AddRun(const std::string& folder, RunOptions options);
  void AddRun() { AddRun("", RunOptions{}); }

  // Starts DOSBox: with a window on a fresh Xvfb, or headless (no keys, no
  // screens) when only exit codes count.
  bool Start(bool window, std::string& error);
  // Types xdotool key names, one at a time.
  bool Type(const std::vector<std::string>& keys, std::string& error);
  // DOSBox's own screen capture, repeated until it equals want or the time
  // is up; the last capture is left in got.
  bool CaptureUntil(const host::IndexedImage& want, host::IndexedImage& got,
                    std::chrono::seconds limit, std::string& error);
  // Waits for DOSBox to end by itself; false when it had to be stopped.
  bool WaitForEnd(std::chrono::seconds limit);
  // The exit code the batch file wrote for run n (from 0), or -1.
  int ExitCode(size_t run) const;
  std::string Output(size_t run) const;
  // The 25 text lines left after run n, trailing blanks removed, each ended
  // by a line feed, as in the host build's text snapshot.
  std::string Screen(size_t run) const;

 private:
  bool Capture(host::IndexedImage& image, std::string& error);
  bool Xdotool(const std::vector<std::string>& args, std::string& out);
  void WriteFiles();

  testing_support::TempDir dir_;
  std::string machine_;
  std::vector<std::string> before_;
  std::vector<std::string> runs_;
  std::vector<std::string> outputs_;
  std::string display_;
  std::string window_;
  pid_t xvfb_ = -1;
  pid_t dosbox_ = -1;
};

}  // namespace dosbox_support
