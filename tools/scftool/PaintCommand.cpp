// scftool paint: the painter's page on this machine's loopback, with one
// sprite file open and saved back into it.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/random.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Cli.h"
#include "Commands.h"
#include "Output.h"
#include "PaintServer.h"
#include "PaintedFile.h"
#include "SpriteFile.h"
#include "platform/host/files/Quoted.h"

extern char** environ;

namespace scftool {

const char kPaintHelp[] =
    "Usage: scftool paint FILE [--port N] [--no-browser]\n"
    "\n"
    "Serves the painter on 127.0.0.1 with the sprite file FILE open, and opens\n"
    "it in the browser ($BROWSER, else xdg-open). The first line of standard\n"
    "output is the painter's address; it holds a random token, and only\n"
    "requests that carry it are answered. Save (Ctrl+S) in the painter writes\n"
    "FILE in place, whole and at once; if FILE changed on disk since the page\n"
    "read it, the page asks before replacing it. A FILE that does not exist is\n"
    "made by the first Save.\n"
    "\n"
    "Ends on Ctrl+C, or by itself a minute after the last tab on it has closed.\n"
    "\n"
    "  --port N      listen on port N (default: a free one)\n"
    "  --no-browser  only print the address\n";

namespace {

// For the tests: how long the server outlives its last tab.
constexpr char kIdleSetting[] = "SCFTOOL_PAINT_IDLE_SECONDS";
constexpr int kDefaultIdleSeconds = 60;

// 128 bits from the kernel's generator, as hex.
bool MakeToken(std::string& token) {
  unsigned char random[16];
  if (getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) return false;
  static const char kHex[] = "0123456789abcdef";
  for (unsigned char byte : random) {
    token += kHex[byte >> 4];
    token += kHex[byte & 15];
  }
  return true;
}

// The browser as its own program, never through a shell: the address is its
// one argument. $BROWSER may list several, separated by colons; the first
// that starts is taken. In a session of its own, so that the Ctrl+C that
// ends the server leaves the browser open; its output kept off ours, whose
// first line is the address.
pid_t OpenBrowser(const std::string& address, std::string& error) {
  const char* named = std::getenv("BROWSER");
  std::string list = named != nullptr && named[0] != '\0' ? named : "xdg-open";
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_init(&attributes);
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  for (int s : {SIGINT, SIGTERM, SIGHUP, SIGCHLD, SIGPIPE}) sigaddset(&defaults, s);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  std::string argument = address;
  pid_t pid = -1;
  size_t start = 0;
  error = "$BROWSER names no program";
  while (pid < 0 && start <= list.size()) {
    size_t colon = std::min(list.find(':', start), list.size());
    std::string program = list.substr(start, colon - start);
    start = colon + 1;
    if (program.empty()) continue;
    char* argv[] = {program.data(), argument.data(), nullptr};
    int failed = posix_spawnp(&pid, program.c_str(), &actions, &attributes, argv, environ);
    if (failed != 0) {
      pid = -1;
      error = "cannot start the browser " + host::Quoted(program) + ": " + std::strerror(failed);
    }
  }
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  return pid;
}

// The file must be one the page can open and Save can replace; its folder
// must be there for a file still to be made.
bool CheckFile(const std::string& path, std::string& error) {
  PaintedRead read;
  if (!ReadPaintedFile(path, read, error) || !MayWrite(path, read.exists, error)) return false;
  if (read.exists && read.bytes.size() % sizeof(SpriteRecord) != 0) {
    error = FileTrouble(path, read.bytes.size(), read.bytes.substr(0, host::kPictureHeadBytes),
                        host::FileReader::kScftool);
    return false;
  }
  return true;
}

std::string LastPart(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

int PaintCommand(const std::vector<std::string>& args) {
  Arguments parsed;
  std::string error;
  if (!ParseArguments(args, {"--port"}, {"--no-browser"}, parsed, error)) {
    return UsageError("paint", error);
  }
  if (parsed.positional.size() != 1) return UsageError("paint", "give one sprite file");
  int port = 0;
  if (parsed.Has("--port") && !ParseNumber(parsed.values["--port"], 1, 65535, port)) {
    return UsageError("paint", "--port takes a number from 1 to 65535");
  }
  PaintServing serving;
  serving.file = parsed.positional[0];
  serving.fileName = LastPart(serving.file);
  serving.idleSeconds = kDefaultIdleSeconds;
  if (const char* idle = std::getenv(kIdleSetting)) {
    if (!ParseNumber(idle, 1, 86400, serving.idleSeconds)) {
      return Failure(std::string(kIdleSetting) + "=" + host::Quoted(idle) +
                     ": not accepted; accepted: 1 to 86400");
    }
  }
  if (serving.fileName.empty()) return Failure(host::Quoted(serving.file) + " is a folder");
  if (!CheckFile(serving.file, error)) return Failure(error);
  if (!FindPaintSite(serving.site, error)) return Failure(error);
  if (!MakeToken(serving.token)) return Failure("no random token: the kernel gave none");

  PaintServer server(std::move(serving));
  if (!server.Listen(port, error)) return Failure(error);
  std::string address = server.Address();
  std::printf("%s\n", address.c_str());
  std::fflush(stdout);
  if (!parsed.Has("--no-browser")) {
    pid_t browser = OpenBrowser(address, error);
    if (browser < 0) Note(error + "; open the address yourself");
    server.SetBrowser(browser);
  }
  Note("painting " + host::Quoted(parsed.positional[0]) + "; Ctrl+C ends");
  Note(server.Run());
  return kExitOk;
}

}  // namespace scftool
