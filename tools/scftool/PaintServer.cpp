#include "PaintServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <list>

#include "PaintRequests.h"

namespace scftool {
namespace {

using Clock = std::chrono::steady_clock;

// Enough for the few tabs of one user; more are turned away at once.
constexpr size_t kMostConnections = 64;
constexpr size_t kLargestHead = 16 << 10;
// A request begun and not finished, or a connection left idle, goes after
// these; a presence stream never does while its tab is open.
constexpr auto kUnfinishedRequest = std::chrono::seconds(30);
constexpr auto kIdleConnection = std::chrono::seconds(120);
// How often a presence stream is written to, so that a tab gone without a
// goodbye (a machine asleep, a killed browser) is noticed.
constexpr auto kPresenceBeatEvery = std::chrono::seconds(15);

volatile sig_atomic_t g_endSignal = 0;

void NoteEnd(int signal) { g_endSignal = signal; }
void NoteChild(int) {}

const int kEndSignals[] = {SIGINT, SIGTERM, SIGHUP};

struct Connection {
  int fd = -1;
  std::string in, out;
  bool readingBody = false;
  bool presence = false;
  bool closing = false;  // closed once out is written
  bool gone = false;
  HttpRequest request;
  Clock::time_point last = Clock::now();
  Clock::time_point beat = Clock::now();
};

// How long the connection may be silent.
Clock::duration TimeoutOf(const Connection& c) {
  return c.in.empty() && !c.readingBody ? kIdleConnection : kUnfinishedRequest;
}

void Reply(Connection& c, const HttpResponse& response) {
  c.out += ResponseBytes(response, c.request.method == "HEAD", c.request.keepAlive);
  if (!c.request.keepAlive) c.closing = true;
}

void ReadSome(Connection& c, Clock::time_point now) {
  char buffer[65536];
  ssize_t n = ::recv(c.fd, buffer, sizeof buffer, 0);
  if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
    c.gone = true;
  } else if (n > 0 && !c.presence && !c.closing) {
    c.in.append(buffer, static_cast<size_t>(n));
    c.last = now;
  }
}

// Each whole request in turn; a body is read only once its head is allowed.
void ServeRequests(const PaintServing& serving, int port, Connection& c, Clock::time_point now) {
  while (!c.gone && !c.presence && !c.closing) {
    if (!c.readingBody) {
      size_t headLength = 0;
      int refusal = 0;
      HeadResult head = ReadRequestHead(c.in, kLargestHead, c.request, headLength, refusal);
      if (head == HeadResult::kIncomplete) return;
      if (head == HeadResult::kBad) {
        c.request.keepAlive = false;
        return Reply(c, TextResponse(refusal, "not a request this server takes"));
      }
      c.in.erase(0, headLength);
      if (auto refused = RefusalOf(serving, port, c.request)) {
        c.request.keepAlive = false;  // its body, if any, is never read
        return Reply(c, *refused);
      }
      if (IsPresence(serving, c.request)) {
        c.presence = true;
        c.beat = now;
        c.out += kPresenceHead;
        return;
      }
      c.readingBody = true;
      if (c.request.expectsContinue && c.request.contentLength > c.in.size()) {
        c.out += "HTTP/1.1 100 Continue\r\n\r\n";
      }
    }
    if (c.in.size() < c.request.contentLength) return;
    c.request.body = c.in.substr(0, c.request.contentLength);
    c.in.erase(0, c.request.contentLength);
    c.readingBody = false;
    Reply(c, Answer(serving, c.request));
  }
}

void WriteSome(Connection& c, Clock::time_point now) {
  while (!c.gone && !c.out.empty()) {
    ssize_t n = ::send(c.fd, c.out.data(), c.out.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) return;
    if (n <= 0) {
      c.gone = true;
      return;
    }
    c.out.erase(0, static_cast<size_t>(n));
    c.last = now;
  }
}

void AcceptAll(int listener, std::list<Connection>& connections) {
  for (;;) {
    int fd = ::accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return;
    if (connections.size() >= kMostConnections) {
      ::close(fd);
      continue;
    }
    connections.push_back(Connection{});
    connections.back().fd = fd;
  }
}

// Whether the browser's program has ended, saying so if it failed.
bool BrowserEnded(pid_t browser, const std::string& address) {
  int status = 0;
  if (::waitpid(browser, &status, WNOHANG) != browser) return false;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "scftool: the browser did not open; open %s yourself\n", address.c_str());
  }
  return true;
}

}  // namespace

PaintServer::PaintServer(PaintServing serving) : serving_(std::move(serving)) {}

PaintServer::~PaintServer() {
  if (listener_ >= 0) ::close(listener_);
}

bool PaintServer::Listen(int port, std::string& error) {
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (listener_ < 0) return error = std::string("no socket: ") + std::strerror(errno), false;
  int yes = 1;
  // A port given again right after a run ended is free at once.
  ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener_, 16) != 0 ||
      ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    error = "cannot listen on 127.0.0.1 port " + std::to_string(port) + ": " + std::strerror(errno);
    return false;
  }
  port_ = ntohs(address.sin_port);
  return true;
}

std::string PaintServer::Address() const {
  return "http://127.0.0.1:" + std::to_string(port_) + "/" + serving_.token + "/?paint&served";
}

std::string PaintServer::Run() {
  sigset_t blocked, during;
  sigemptyset(&blocked);
  for (int s : kEndSignals) sigaddset(&blocked, s);
  sigaddset(&blocked, SIGCHLD);
  pthread_sigmask(SIG_BLOCK, &blocked, &during);
  for (int s : kEndSignals) sigdelset(&during, s);
  sigdelset(&during, SIGCHLD);
  struct sigaction end {
  }, child{};
  end.sa_handler = NoteEnd;
  child.sa_handler = NoteChild;
  for (int s : kEndSignals) sigaction(s, &end, nullptr);
  sigaction(SIGCHLD, &child, nullptr);
  g_endSignal = 0;

  std::list<Connection> connections;
  bool tabSeen = false;
  Clock::time_point lastTabGone = Clock::now();
  std::string ended;
  while (ended.empty()) {
    if (g_endSignal != 0) {
      ended =
          std::string("ended by ") + (g_endSignal == SIGINT ? "Ctrl+C" : strsignal(g_endSignal));
      break;
    }
    if (serving_.browser > 0 && BrowserEnded(serving_.browser, Address())) serving_.browser = -1;
    Clock::time_point now = Clock::now();
    size_t tabs = 0;
    for (const Connection& c : connections) tabs += c.presence ? 1 : 0;
    if (tabs > 0) tabSeen = true;
    auto idle = std::chrono::seconds(serving_.idleSeconds);
    if (tabSeen && tabs == 0 && now - lastTabGone >= idle) {
      ended = "ended: no tab has been open for " + std::to_string(serving_.idleSeconds) + " s";
      break;
    }

    // Wake for the next deadline: the last tab's grace, a beat, a timeout.
    Clock::time_point wake = now + kPresenceBeatEvery;
    if (tabSeen && tabs == 0) wake = std::min(wake, lastTabGone + idle);
    std::vector<pollfd> polled;
    polled.push_back({listener_, POLLIN, 0});
    for (Connection& c : connections) {
      short events = c.out.empty() ? POLLIN : POLLIN | POLLOUT;
      polled.push_back({c.fd, events, 0});
      wake = std::min(wake, c.presence ? c.beat + kPresenceBeatEvery : c.last + TimeoutOf(c));
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(wake - now).count();
    timespec timeout{left / 1000, (left % 1000) * 1000000};
    if (left < 0) timeout = {0, 0};
    int ready = ::ppoll(polled.data(), polled.size(), &timeout, &during);
    if (ready < 0 && errno != EINTR) {
      ended = std::string("ended: ") + std::strerror(errno);
      break;
    }
    now = Clock::now();

    if (ready > 0 && (polled[0].revents & POLLIN) != 0) AcceptAll(listener_, connections);
    size_t k = 1;
    for (Connection& c : connections) {
      short revents = k < polled.size() && polled[k].fd == c.fd ? polled[k].revents : 0;
      ++k;
      if ((revents & (POLLIN | POLLHUP | POLLERR)) != 0) ReadSome(c, now);
      ServeRequests(serving_, port_, c, now);
      if (c.presence && now - c.beat >= kPresenceBeatEvery) {
        c.out += kPresenceBeat;
        c.beat = now;
      }
      WriteSome(c, now);
      if (c.closing && c.out.empty()) c.gone = true;
      if (!c.presence && now - c.last >= TimeoutOf(c)) c.gone = true;
    }
    for (auto c = connections.begin(); c != connections.end();) {
      if (!c->gone) {
        ++c;
        continue;
      }
      if (c->presence) lastTabGone = now;
      ::close(c->fd);
      c = connections.erase(c);
    }
  }
  for (Connection& c : connections) ::close(c.fd);
  ::close(listener_);
  listener_ = -1;
  // The signals stay held: the command ends at once, and a second Ctrl+C
  // meanwhile changes nothing.
  return ended;
}

}  // namespace scftool
