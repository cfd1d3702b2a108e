#include "support/TestSupport.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace testing_support {

TempDir::TempDir() {
  std::string pattern = std::filesystem::temp_directory_path().string() + "/scfview-test-XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (mkdtemp(buffer.data()) == nullptr) std::abort();
  path_ = buffer.data();
}

TempDir::~TempDir() {
  std::error_code ignored;
  // Folders made read-only by a test must be writable again to be removed.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out.good()) << path;
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

SpriteRecord BlankSprite(const std::string& name) {
  SpriteRecord sprite;
  std::memset(&sprite, 0, sizeof sprite);
  sprite.Name.Length = static_cast<uint8_t>(name.size());
  std::memcpy(sprite.Name.Chars, name.data(), std::min<size_t>(name.size(), 40));
  return sprite;
}

void SetCell(SpriteRecord& sprite, int a, int b, int8_t value) {
  sprite.Pixels[CellIndex(a, b)] = value;
}

std::string RecordBytes(const SpriteRecord& sprite) {
  return std::string(reinterpret_cast<const char*>(&sprite), sizeof sprite);
}

void WriteSpriteFile(const std::string& path, const std::vector<SpriteRecord>& records) {
  std::string bytes;
  for (const SpriteRecord& r : records) bytes += RecordBytes(r);
  WriteBytes(path, bytes);
}

namespace {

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

RunResult RunProgram(const std::vector<std::string>& argv, const std::string& folder,
                     const std::map<std::string, std::string>& env) {
  std::map<std::string, std::string> all = {{"PATH", "/usr/bin:/bin"}};
  if (const char* tmp = std::getenv("TMPDIR")) all["TMPDIR"] = tmp;
  for (const auto& [k, v] : env) all[k] = v;
  std::vector<std::string> envStrings;
  for (const auto& [k, v] : all) envStrings.push_back(k + "=" + v);

  int outPipe[2], errPipe[2];
  if (pipe(outPipe) != 0 || pipe(errPipe) != 0) std::abort();
  pid_t pid = fork();
  if (pid == 0) {
    dup2(outPipe[1], 1);
    dup2(errPipe[1], 2);
    int devNull = ::open("/dev/null", O_RDONLY);
    dup2(devNull, 0);
    // Only 0, 1 and 2 stay open: a daemon the program starts (tmux) must not
    // keep the pipes open, or reading them never ends.
    close(devNull);
    close(outPipe[0]);
    close(errPipe[0]);
    close(outPipe[1]);
    close(errPipe[1]);
    if (chdir(folder.c_str()) != 0) _exit(127);
    std::vector<char*> args, envp;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const auto& e : envStrings) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    execve(args[0], args.data(), envp.data());
    _exit(127);
  }
  close(outPipe[1]);
  close(errPipe[1]);
  RunResult result;
  ReadBoth(outPipe[0], errPipe[0], result.out, result.err);
  int status = 0;
  waitpid(pid, &status, 0);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

RunResult RunScfview(const std::string& folder, const std::string& keys,
                     std::map<std::string, std::string> env) {
  env.emplace("SCFVIEW_DISPLAY", "headless");
  env.emplace("SCFVIEW_SNAPSHOT", folder + "/snap");
  env["SCFVIEW_KEYS"] = keys;
  return RunProgram({SCFVIEW_BINARY}, folder, env);
}

std::vector<std::string> LoadedLibraries(const std::string& ldDebugPrefix) {
  std::filesystem::path prefix(ldDebugPrefix);
  std::vector<std::string> libraries;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(prefix.parent_path(), error)) {
    std::string name = entry.path().filename().string();
    if (name.rfind(prefix.filename().string() + ".", 0) != 0) continue;
    // "  PID:\tfile=libSDL2-2.0.so.0 [0];  needed by ..."
    std::istringstream lines(ReadBytes(entry.path().string()));
    for (std::string line; std::getline(lines, line);) {
      size_t at = line.find("file=");
      if (at == std::string::npos) continue;
      size_t end = line.find(" [", at);
      libraries.push_back(line.substr(at + 5, end == std::string::npos ? end : end - at - 5));
    }
  }
  return libraries;
}

std::string WindowLibraryAmong(const std::vector<std::string>& libraries) {
  for (const std::string& library : libraries) {
    std::string base = library.substr(library.rfind('/') + 1);
    for (const char* window : {"libSDL2", "libX11", "libxcb", "libwayland", "libXext"}) {
      if (base.rfind(window, 0) == 0) return library;
    }
  }
  return "";
}

host::IndexedImage ReadSnapshot(const std::string& path) {
  host::IndexedImage image;
  std::string error;
  EXPECT_TRUE(host::ReadPalettePng(path, image, error)) << error;
  EXPECT_EQ(image.width, 640);
  EXPECT_EQ(image.height, 350);
  return image;
}

uint8_t PixelAt(const host::IndexedImage& image, int x, int y) {
  return image.pixels.at(static_cast<size_t>(y) * static_cast<size_t>(image.width) +
                         static_cast<size_t>(x));
}

}  // namespace testing_support

#include "platform/Graph.h"
#include "platform/host/pc/MachineState.h"
#include "platform/host/displays/headless/HeadlessDisplay.h"

namespace testing_support {

void BootGraphics() {
  host::BootMachine(host::Settings{}, host::MakeHeadlessDisplay());
  ASSERT_GE(RegisterBGIDriver(EgaVgaDriverImage), 0);
  int16_t driver = VGA, mode = VGAMed;
  InitGraph(driver, mode, Str(""));
  ASSERT_EQ(GraphResult(), grOk);
}

uint8_t ScreenPixel(int x, int y) { return host::TheMachine().graphics.pixels[y][x]; }

void ClearScreen() {
  std::memset(host::TheMachine().graphics.pixels, 0, sizeof host::TheMachine().graphics.pixels);
}

int CountLitPixels() {
  int n = 0;
  for (const auto& row : host::TheMachine().graphics.pixels) {
    for (uint8_t p : row) n += p != 0;
  }
  return n;
}

}  // namespace testing_support
