#pragma once
// A private X server (Xvfb) for one test, and what a person does there:
// find the window, move the pointer into it, press keys, close it, look at
// it. Also the viewer run as a separate process on that server.
#include <sys/types.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/host/png/Png.h"

typedef struct _XDisplay Display;

namespace window_testing {

struct WindowGeometry {
  unsigned long id = 0;
  int width = 0;
  int height = 0;
};

// 0xRRGGBB pixels of a window, row by row.
struct Screenshot {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

class XSession {
 public:
  // Starts Xvfb on a display number it finds free (-displayfd) and connects.
  XSession();
  // Stops the server with SIGTERM, which removes its lock file.
  ~XSession();
  XSession(const XSession&) = delete;
  XSession& operator=(const XSession&) = delete;

  bool ok() const { return display_ != nullptr; }
  // The server goes away at once (SIGKILL), as a crashed one does; this
  // session's own connection is closed first.
  void KillServer();
  // The server stops answering (SIGSTOP), and goes on again (SIGCONT).
  void StopServer();
  void ContinueServer();
  const std::string& name() const { return name_; }  // ":N"
  int screenWidth() const;
  int screenHeight() const;

  // The viewable top-level window titled "scfview" (or the title given),
  // waiting up to timeoutMs.
  bool FindViewer(WindowGeometry& window, int timeoutMs = 20000,
                  const std::string& title = "scfview");
  bool Geometry(unsigned long window, WindowGeometry& geometry);
  // Focus follows the pointer here: there is no window manager. At the
  // window's centre, or at (x, y) in it.
  void PointInto(const WindowGeometry& window, int x = -1, int y = -1);
  // A key (an X keysym name like "Right", "m", "Escape"), with modifier
  // keysym names held round it ("Shift_L", "Control_L").
  void Press(const std::string& key, const std::vector<std::string>& held = {});
  // Holds the key down for the time, the server repeating it every
  // repeatMs after a first delay of repeatMs.
  void Hold(const std::string& key, int holdMs, int repeatMs);
  // What a window manager sends when its close button is clicked.
  void AskToClose(const WindowGeometry& window);
  void Resize(const WindowGeometry& window, int width, int height);
  bool Capture(const WindowGeometry& window, Screenshot& shot);
  // From now on, hears what clients ask the window manager (there is none).
  void ListenAsWindowManager();
  // The next full-screen request heard: 1 to enter, 0 to leave, -1 none in time.
  int NextFullscreenRequest(int timeoutMs = 10000);

 private:
  pid_t server_ = -1;
  std::string name_;
  Display* display_ = nullptr;
};

// scfview on the X server, in a folder, with snapshots into folder/snap.
class ViewerProcess {
 public:
  ViewerProcess(const XSession& x, const std::string& folder,
                const std::map<std::string, std::string>& env = {});
  ~ViewerProcess();  // kills it if it still runs
  pid_t pid() const { return pid_; }
  // The exit code, or -1 when it was killed or did not end in time.
  int Wait(int timeoutMs = 20000);
  std::string out() const;
  std::string err() const;
  // Waits until the snapshot folder holds screen-NNNN.png for n.
  bool WaitForSnapshot(int n, int timeoutMs = 20000) const;
  std::string SnapshotPath(int n) const;

 private:
  pid_t pid_ = -1;
  std::string folder_;
};

// Starts a process with exactly this environment; output into the files.
pid_t Spawn(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
            const std::string& folder, const std::string& outPath, const std::string& errPath);
// Exit code, or -1 when killed or not ended in time (it is killed then).
int WaitFor(pid_t pid, int timeoutMs);

// Sleeps for a few milliseconds.
void Pause(int ms);

// The window's picture scaled back to 640 x 350, taking each screen pixel at
// the centre of where it is shown in the area; counts pixels whose colour is
// not the palette colour of the snapshot's. Lists up to a few mismatches.
int CountMismatches(const Screenshot& shot, int areaX, int areaY, int areaWidth, int areaHeight,
                    const host::IndexedImage& snapshot, std::string* firstMismatches = nullptr);

}  // namespace window_testing
