#pragma once
// scftool paint's server: the painter's page and the one sprite file, on
// 127.0.0.1 only, to whoever holds the address's token. One thread, one
// poll over every connection: the browser's requests are few and small.
#include <sys/types.h>

#include <string>

#include "PaintSite.h"

namespace scftool {

struct PaintServing {
  std::string file;      // FILE as given, the only file written
  std::string fileName;  // its last part, the name the page shows
  std::string token;     // the address's first segment
  PaintSite site;
  int idleSeconds = 60;  // how long the server outlives its last tab
  pid_t browser = -1;    // the browser started for the address, reaped here
};

class PaintServer {
 public:
  explicit PaintServer(PaintServing serving);
  ~PaintServer();
  PaintServer(const PaintServer&) = delete;
  PaintServer& operator=(const PaintServer&) = delete;

  // Listens on 127.0.0.1:port, a free port for 0. False with one line for
  // the user in error.
  bool Listen(int port, std::string& error);
  // The address that opens the painter with the file.
  std::string Address() const;
  void SetBrowser(pid_t browser) { serving_.browser = browser; }

  // Serves until SIGINT (Ctrl+C), SIGTERM or SIGHUP, or until no tab has
  // been open for idleSeconds; a save under way is finished first. The
  // port is free again when it returns. What ended it, for the user.
  std::string Run();

 private:
  PaintServing serving_;
  int listener_ = -1;
  int port_ = 0;
};

}  // namespace scftool
