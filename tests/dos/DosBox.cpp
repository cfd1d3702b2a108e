/*
 * Runs the DOS program in DOSBox and gathers what it leaves behind: exit codes, text output,
 * screen dumps and captured pictures. AddRun only collects batch lines; Start writes them out with
 * the configuration and launches DOSBox, so runs must be added before it. With a window, DOSBox
 * draws on an Xvfb display of its own, and xdotool sends it the keys, the capture key among them.
 * The files of each run are read back from its folder on the host, and are settled once DOSBox has
 * exited.
 */
#include "dos/DosBox.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace dosbox_support {
namespace {

using namespace std::chrono_literals;
using testing_support::ReadBytes;
using testing_support::WriteBytes;

// The folders are fixed; the caller's PATH plays no part.
bool OnPath(const std::string& program) {
  for (const char* folder : {"/usr/bin", "/bin", "/usr/local/bin"}) {
    if (access((std::string(folder) + "/" + program).c_str(), X_OK) == 0) return true;
  }
  return false;
}

// A background process with its output into a log file; extraFd stays open
// in the child under its own number.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env,
            const std::string& log, int extraFd = -1) {
  int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  // Stop and WaitForEnd both take -1 as no process.
  if (out < 0) return -1;
  pid_t pid = testing_support::Spawn(argv, env, {.out = out, .err = out, .keep = extraFd});
  close(out);
  return pid;
}

// Asks every 20 ms without blocking, and at least once even when the limit is zero. Success also
// reaps the child, so its pid must not be signalled afterwards. An error from waitpid, as for a
// child already reaped, counts as exited.
bool WaitExited(pid_t pid, std::chrono::milliseconds limit) {
  auto end = std::chrono::steady_clock::now() + limit;
  do {
    int status = 0;
    pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid || r < 0) return true;
    std::this_thread::sleep_for(20ms);
  } while (std::chrono::steady_clock::now() < end);
  return false;
}

// SIGTERM, and SIGKILL if that is not enough.
void Stop(pid_t& pid) {
  // kill with 0 or a negative pid would signal a whole group of processes.
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  if (!WaitExited(pid, 5s)) {
    kill(pid, SIGKILL);
    // SIGKILL cannot be caught, so this wait may block; it also keeps the child from staying a
    // zombie.
    waitpid(pid, nullptr, 0);
  }
  pid = -1;
}

bool SameImage(const host::IndexedImage& a, const host::IndexedImage& b) {
  return a.width == b.width && a.height == b.height && a.pixels == b.pixels;
}

// A folder that cannot be opened gives an empty list, not an exception.
std::vector<std::string> PngsIn(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
    if (entry.path().extension() == ".png") names.push_back(entry.path().string());
  }
  return names;
}

// The batch lines that write the exit code, in decimal, into EXIT.TXT: IF
// ERRORLEVEL n holds for every code from n up, so the first hit is exact.
std::string ExitCodeLines(size_t run) {
  // All runs share one batch file, so the run number keeps their labels apart: run 0 with code 3
  // jumps to R0E3.
  std::string label = "R" + std::to_string(run) + "E";
  std::string lines;
  // Downwards matters: exit code 3 fails the tests from 255 to 4 and jumps at 3, while a test for
  // 0 placed first would catch every code.
  for (int code = 255; code >= 0; --code) {
    lines +=
        "IF ERRORLEVEL " + std::to_string(code) + " GOTO " + label + std::to_string(code) + "\r\n";
  }
  for (int code = 255; code >= 0; --code) {
    lines += ":" + label + std::to_string(code) + "\r\nECHO " + std::to_string(code) +
             ">EXIT.TXT\r\nGOTO " + label + "END\r\n";
  }
  return lines + ":" + label + "END\r\n";
}

}  // namespace

bool ToolsPresent(std::string& missing) {
  missing.clear();
  for (const char* tool : {"dosbox", "Xvfb", "xdotool"}) {
    if (!OnPath(tool)) missing += std::string(missing.empty() ? "" : ", ") + tool;
  }
  return missing.empty();
}

DosBoxRun::DosBoxRun(std::string machine) : machine_(std::move(machine)) {
  std::filesystem::create_directories(dir_ / "c");
  std::filesystem::create_directories(dir_ / "captures");
  std::filesystem::copy_file(SCFVIEW_COM, dir_ / "c/SCFVIEW.COM");
  for (const char* helper : {"BREAKKEY.COM", "SCRDUMP.COM", "WAITKEY.COM"}) {
    std::filesystem::copy_file(std::string(SCFVIEW_DOS_HELPERS) + "/" + helper,
                               dir_ / "c" + "/" + helper);
  }
}

// DOSBox goes first, while the display it draws on is still there.
DosBoxRun::~DosBoxRun() {
  Stop(dosbox_);
  Stop(xvfb_);
}

// Queues one run. Its place in runs_ and outputs_ is the index ExitCode, Output and Screen take,
// so both must grow together. The folder is not created here, and an empty name means the drive's
// root. Runs that share a folder also share EXIT.TXT, where the later one overwrites the earlier.
void DosBoxRun::AddRun(const std::string& folder, RunOptions options) {
  outputs_.push_back(folder.empty() ? Drive() : Drive() + "/" + folder);
  std::string lines = "CD \\" + folder + "\r\n";
  lines += std::string("C:\\SCFVIEW.COM") + (options.redirectOutput ? " >OUT.TXT" : "") + "\r\n";
  // These lines come straight after the program, before a helper can set ERRORLEVEL anew.
  lines += ExitCodeLines(runs_.size());
  if (options.dumpScreen) lines += "C:\\SCRDUMP.COM\r\n";
  if (options.waitForKey) lines += "C:\\WAITKEY.COM\r\n";
  runs_.push_back(lines);
}

// The autoexec lines CALL the batch, so control returns to them when it ends and their exit closes
// DOSBox, which is what WaitForEnd waits for.
void DosBoxRun::WriteFiles() {
  std::string batch = "@ECHO OFF\r\n";
  for (const auto& command : before_) batch += command + "\r\n";
  for (const auto& run : runs_) batch += run;
  WriteBytes(Drive() + "/RUN.BAT", batch);
  // Plain output, no scaling, no sound: captures are the bare 640 x 350
  // screen with the colour numbers as palette indices.
  WriteBytes(dir_ / "dosbox.conf",
             "[sdl]\nfullscreen=false\noutput=surface\nautolock=false\n"
             "[dosbox]\nmachine=" +
                 machine_ + "\ncaptures=" + (dir_ / "captures") +
                 "\nmemsize=4\n"
                 "[render]\nframeskip=0\naspect=false\nscaler=none\n"
                 "[cpu]\ncore=normal\ncycles=max\n"
                 "[mixer]\nnosound=true\n[speaker]\npcspeaker=false\ntandy=off\ndisney=false\n"
                 "[sblaster]\nsbtype=none\n[gus]\ngus=false\n[midi]\nmpu401=none\n"
                 "[joystick]\njoysticktype=none\n[dos]\nkeyboardlayout=none\n"
                 "[autoexec]\nmount c \"" +
                 Drive() + "\"\nc:\ncall RUN.BAT\nexit\n");
}

// Without a window this returns as soon as DOSBox is launched, and window_ is not looked up. After
// a failure, processes already started are left for the destructor to stop.
bool DosBoxRun::Start(bool window, std::string& error) {
  WriteFiles();
  std::vector<std::string> env = {"PATH=/usr/bin:/bin", "HOME=" + dir_.path(),
                                  "SDL_AUDIODRIVER=dummy"};
  if (window) {
    // Xvfb picks a free display itself and names it on the pipe when ready.
    int ready[2];
    // The comma operator sets error first, then yields the false that is returned.
    if (pipe(ready) != 0) return error = "no pipe", false;
    xvfb_ = Spawn({"/usr/bin/Xvfb", "-displayfd", std::to_string(ready[1]), "-noreset", "-nolisten",
                   "tcp", "-screen", "0", "800x600x24"},
                  env, dir_ / "xvfb.log", ready[1]);
    // With this copy closed, the write end is left to Xvfb: if it dies, read meets the end of the
    // pipe and the loop breaks without using up its 60 seconds.
    close(ready[1]);
    std::string number;
    pollfd fd = {ready[0], POLLIN, 0};
    auto end = std::chrono::steady_clock::now() + 60s;
    while (number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < end) {
      // The 200 ms limit brings a quiet pipe back to the deadline check.
      if (poll(&fd, 1, 200) <= 0) continue;
      char c;
      if (read(ready[0], &c, 1) != 1) break;
      number += c;
    }
    close(ready[0]);
    // Only the newline shows that the number is whole: a lone 9 could be the start of 99.
    if (number.find('\n') == std::string::npos) {
      return error = "Xvfb did not start: " + ReadBytes(dir_ / "xvfb.log"), false;
    }
    display_ = ":" + number.substr(0, number.find('\n'));
    env.push_back("DISPLAY=" + display_);
  } else {
    env.push_back("SDL_VIDEODRIVER=dummy");
  }
  dosbox_ = Spawn({"/usr/bin/dosbox", "-conf", dir_ / "dosbox.conf"}, env, dir_ / "dosbox.log");
  if (!window) return true;
  // No window manager: the pointer in the window gives it the keyboard.
  auto end = std::chrono::steady_clock::now() + 60s;
  while (window_.empty() && std::chrono::steady_clock::now() < end) {
    std::string out;
    if (Xdotool({"search", "--class", "dosbox"}, out) && !out.empty()) {
      window_ = out.substr(0, out.find('\n'));
    } else {
      std::this_thread::sleep_for(100ms);
    }
  }
  if (window_.empty()) return error = "no DOSBox window: " + ReadBytes(dir_ / "dosbox.log"), false;
  std::string ignored;
  if (!Xdotool({"mousemove", "--window", window_, "100", "100"}, ignored)) {
    return error = "xdotool mousemove failed", false;
  }
  return true;
}

bool DosBoxRun::Xdotool(const std::vector<std::string>& args, std::string& out) {
  // A hung xdotool is ended after 20 seconds, and the non-zero exit code of timeout then reads as
  // a failure.
  std::vector<std::string> argv = {"/usr/bin/timeout", "20", "/usr/bin/xdotool"};
  argv.insert(argv.end(), args.begin(), args.end());
  testing_support::RunResult r =
      testing_support::RunProgram(argv, dir_.path(), {{"DISPLAY", display_}});
  out = r.out;
  return r.exitCode == 0;
}

// Stops at the first key that fails; the keys before it have already been sent.
bool DosBoxRun::Type(const std::vector<std::string>& keys, std::string& error) {
  for (const auto& key : keys) {
    std::string ignored;
    if (!Xdotool({"key", "--delay", "40", key}, ignored))
      return error = "xdotool key failed", false;
    std::this_thread::sleep_for(60ms);
  }
  return true;
}

bool DosBoxRun::Capture(host::IndexedImage& image, std::string& error) {
  // Listed before the key is sent, so that any name missing here belongs to a later capture.
  std::vector<std::string> before = PngsIn(dir_ / "captures");
  // A key sent while DOSBox is still starting is lost, so it is sent again
  // until a capture comes. DOSBox writes the file in place: it counts once
  // it reads back whole.
  auto end = std::chrono::steady_clock::now() + 60s;
  while (std::chrono::steady_clock::now() < end) {
    std::string ignored;
    if (!Xdotool({"key", "ctrl+F5"}, ignored)) return error = "xdotool key ctrl+F5 failed", false;
    auto resend = std::chrono::steady_clock::now() + 1500ms;
    while (std::chrono::steady_clock::now() < resend) {
      for (const auto& name : PngsIn(dir_ / "captures")) {
        if (std::find(before.begin(), before.end(), name) != before.end()) continue;
        std::string reason;
        if (host::ReadPalettePng(name, image, reason)) return true;
      }
      std::this_thread::sleep_for(50ms);
    }
  }
  return error = "no capture from DOSBox: " + ReadBytes(dir_ / "dosbox.log"), false;
}

// When time runs out, got still holds the last capture, for the caller to compare. The limit is
// checked only between captures, and one Capture may itself take about a minute, so the call can
// outlast it.
bool DosBoxRun::CaptureUntil(const host::IndexedImage& want, host::IndexedImage& got,
                             std::chrono::seconds limit, std::string& error) {
  auto end = std::chrono::steady_clock::now() + limit;
  do {
    if (!Capture(got, error)) return false;
    if (SameImage(want, got)) return true;
    std::this_thread::sleep_for(150ms);
  } while (std::chrono::steady_clock::now() < end);
  error = "the DOSBox screen never equalled the host's";
  return false;
}

bool DosBoxRun::WaitForEnd(std::chrono::seconds limit) {
  if (dosbox_ <= 0) return false;
  if (WaitExited(dosbox_, limit)) {
    // The pid has been reaped and the system may reuse it, so the destructor must not signal it.
    dosbox_ = -1;
    return true;
  }
  Stop(dosbox_);
  return false;
}

// Text without a leading digit gives -1, which no DOS exit code from 0 to 255 can be. atoi stops
// at the line end, so 3 followed by CR LF gives 3. A run that was never added makes at() throw.
int DosBoxRun::ExitCode(size_t run) const {
  std::string text = ReadBytes(outputs_.at(run) + "/EXIT.TXT");
  if (text.empty() || text[0] < '0' || text[0] > '9') return -1;
  return std::atoi(text.c_str());
}

std::string DosBoxRun::Output(size_t run) const { return ReadBytes(outputs_.at(run) + "/OUT.TXT"); }

std::string DosBoxRun::Screen(size_t run) const {
  std::string text;
  for (char c : ReadBytes(outputs_.at(run) + "/SCREEN.TXT")) {
    // Leaves LF alone as the line end, so callers can compare with plain text.
    if (c != '\r') text += c;
  }
  return text;
}

}  // namespace dosbox_support
