#include "FuzzHarness.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/host/run/InProcess.h"

namespace fuzz_support {
namespace {

std::string g_folder;
std::string g_dataFolder;
int g_startFolder = -1;  // the fuzzer's own current folder, for its paths

void RemoveFolders() {
  if (g_folder.empty()) return;
  EmptyFolders();
  ::rmdir(g_folder.c_str());
  ::rmdir(g_dataFolder.c_str());
}

class StreamDisplay final : public host::Display {
 public:
  StreamDisplay(std::vector<host::KeyEvent> keys, std::string* output)
      : keys_(std::move(keys)), output_(output) {}
  bool OpenGraphics(const host::GraphicsScreen&) override { return true; }
  void CloseGraphics() override {}
  void Present(const host::GraphicsScreen&) override {}
  host::KeyEvent WaitKey() override {
    return next_ < keys_.size() ? keys_[next_++] : host::BreakKey();
  }
  void WriteOutput(const char* bytes, size_t count) override {
    if (output_ != nullptr) output_->append(bytes, count);
  }

 private:
  std::vector<host::KeyEvent> keys_;
  size_t next_ = 0;
  std::string* output_;
};

bool NameIs(const uint8_t* record, const std::string& name) {
  return record[0] == name.size() && std::memcmp(record + 1, name.data(), name.size()) == 0;
}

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
  g_dataFolder = g_folder + "-data";
  if (::mkdir(g_dataFolder.c_str(), 0700) != 0) {
    std::perror("scfview fuzz: data folder");
    std::abort();
  }
  std::atexit(RemoveFolders);
  // The program's console text and stop messages would drown the fuzzer's
  // own report, which goes to standard error.
  int devNull = ::open("/dev/null", O_WRONLY);
  if (devNull >= 0) {
    ::dup2(devNull, STDOUT_FILENO);
    ::close(devNull);
  }
}

void WriteSpriteFile(const uint8_t* data, size_t size) {
  WriteFile(g_folder + "/test.SCF", std::string(reinterpret_cast<const char*>(data), size));
}

const std::string& ProgramFolder() { return g_folder; }
const std::string& DataFolder() { return g_dataFolder; }

void EmptyFolders() {
  // Removed whatever the entries are; a folder a target made holds nothing.
  std::error_code ignored;
  for (const std::string& folder : {g_folder, g_dataFolder}) {
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
      std::filesystem::remove_all(entry.path(), ignored);
    }
  }
}

void WriteFile(const std::string& path, const std::string& bytes) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) std::abort();
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) std::abort();
    done += static_cast<size_t>(n);
  }
  ::close(fd);
}

void MakeEntry(EntryKind kind, const std::string& path, const std::string& bytes) {
  std::string linked = g_dataFolder + path.substr(path.rfind('/'));
  bool made = true;
  switch (kind) {
    case EntryKind::File:
      WriteFile(path, bytes);
      break;
    case EntryKind::LinkToFile:
      WriteFile(linked, bytes);
      made = ::symlink(linked.c_str(), path.c_str()) == 0;
      break;
    case EntryKind::Folder:
      made = ::mkdir(path.c_str(), 0700) == 0;
      break;
    case EntryKind::Fifo:
      made = ::mkfifo(path.c_str(), 0600) == 0;
      break;
    case EntryKind::LinkToDevice:
      made = ::symlink("/dev/null", path.c_str()) == 0;
      break;
    case EntryKind::DanglingLink:
      made = ::symlink(linked.c_str(), path.c_str()) == 0;
      break;
    case EntryKind::Socket: {
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
      made = listener >= 0 && path.size() < sizeof address.sun_path;
      if (made) {
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        made = ::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
      }
      if (listener >= 0) ::close(listener);
      break;
    }
    case EntryKind::LinkLoop:
      made = ::symlink(path.c_str(), path.c_str()) == 0;
      break;
  }
  if (!made) std::abort();
}

void InProgramFolder(const std::function<void()>& body) {
  if (::chdir(g_folder.c_str()) != 0) std::abort();
  body();
  if (::fchdir(g_startFolder) != 0) std::abort();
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

std::unique_ptr<host::Display> MakeStreamDisplay(std::vector<host::KeyEvent> keys,
                                                 std::string* output) {
  return std::make_unique<StreamDisplay>(std::move(keys), output);
}

long ChosenRecord(const std::string& file, const std::string& spriteName) {
  constexpr size_t kRecord = sizeof(SpriteRecord);
  size_t records = file.size() / kRecord;
  const auto* data = reinterpret_cast<const uint8_t*>(file.data());
  if (records == 1) return 0;
  if (records == 0) return -1;
  if (NameIs(data + (records - 1) * kRecord, spriteName)) return static_cast<long>(records - 1);
  for (size_t k = 0; k < records; ++k) {
    if (NameIs(data + k * kRecord, spriteName)) return static_cast<long>(k);
  }
  return -1;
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

extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::SetUpProcess();
  return 0;
}
