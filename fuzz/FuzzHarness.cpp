#include "FuzzHarness.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/host/run/InProcess.h"

namespace fuzz_support {
namespace {

std::string g_folder;
int g_startFolder = -1;  // the fuzzer's own current folder, for its paths

void RemoveFolder() {
  if (g_folder.empty()) return;
  std::string file = g_folder + "/test.SCF";
  ::unlink(file.c_str());
  ::rmdir(g_folder.c_str());
}

class StreamDisplay final : public host::Display {
 public:
  explicit StreamDisplay(std::vector<host::KeyEvent> keys) : keys_(std::move(keys)) {}
  bool OpenGraphics(const host::GraphicsScreen&) override { return true; }
  void CloseGraphics() override {}
  void Present(const host::GraphicsScreen&) override {}
  host::KeyEvent WaitKey() override {
    return next_ < keys_.size() ? keys_[next_++] : host::BreakKey();
  }

 private:
  std::vector<host::KeyEvent> keys_;
  size_t next_ = 0;
};

}  // namespace

void SetUpProcess() {
  // In memory where the host has a tmpfs there: the file is written anew
  // for every input.
  bool shm = ::access("/dev/shm", W_OK | X_OK) == 0;
  char pattern[] = "/dev/shm/scfview-fuzz-XXXXXX";
  if (!shm) std::memcpy(pattern, "/tmp/scfview-fuzz-XXXXXX", sizeof "/tmp/scfview-fuzz-XXXXXX");
  g_startFolder = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (g_startFolder < 0 || ::mkdtemp(pattern) == nullptr) {
    std::perror("scfview fuzz: temporary folder");
    std::abort();
  }
  g_folder = pattern;
  std::atexit(RemoveFolder);
  // The program's console text and stop messages would drown the fuzzer's
  // own report, which goes to standard error.
  int devNull = ::open("/dev/null", O_WRONLY);
  if (devNull >= 0) {
    ::dup2(devNull, STDOUT_FILENO);
    ::close(devNull);
  }
}

void WriteSpriteFile(const uint8_t* data, size_t size) {
  std::string path = g_folder + "/test.SCF";
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) std::abort();
  size_t done = 0;
  while (done < size) {
    ssize_t n = ::write(fd, data + done, size - done);
    if (n <= 0) std::abort();
    done += static_cast<size_t>(n);
  }
  ::close(fd);
}

int RunToEnd(const host::Settings& settings, std::unique_ptr<host::Display> display,
             void (*programMain)()) {
  // The program's folder only while it runs: the fuzzer's corpus and
  // artifact paths are relative to its own.
  if (::chdir(g_folder.c_str()) != 0) std::abort();
  host::RunOutcome outcome = host::RunInProcess(settings, std::move(display), programMain);
  if (!outcome.ended) {
    std::fputs("scfview fuzz: the program returned instead of ending\n", stderr);
    std::abort();
  }
  if (::fchdir(g_startFolder) != 0) std::abort();
  return outcome.exitCode;
}

std::unique_ptr<host::Display> MakeStreamDisplay(std::vector<host::KeyEvent> keys) {
  return std::make_unique<StreamDisplay>(std::move(keys));
}

ViewerOutcome ExpectedViewerOutcome(const std::vector<host::KeyEvent>& keys) {
  int frame = 1;
  auto step = [&frame](uint8_t c) {
    if (c == 77) frame = frame == 16 ? 1 : frame + 1;
    if (c == 75) frame = frame == 1 ? 16 : frame - 1;
    return c == 27;
  };
  for (const host::KeyEvent& key : keys) {
    switch (key.kind) {
      case host::KeyEvent::Kind::Break:
        return {255, frame};
      case host::KeyEvent::Kind::Character:
        if (step(key.code)) return {0, frame};
        break;
      case host::KeyEvent::Kind::Extended:
        // 0 first: the viewer shows the same frame again, then the scan code.
        if (step(0) || step(key.code)) return {0, frame};
        break;
    }
  }
  return {255, frame};
}

void Fail(const char* what, long expected, long actual) {
  std::fprintf(stderr, "scfview fuzz: %s: expected %ld, got %ld\n", what, expected, actual);
  std::abort();
}

}  // namespace fuzz_support
