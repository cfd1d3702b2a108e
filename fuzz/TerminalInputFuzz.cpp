// What a terminal sends while the display holds it, through the display's
// own input (TerminalInput): the questions asked, the answers read back,
// the keys taken. The terminal is a pipe on standard input that sends the
// input's bursts one at a time, each when the display has read the last,
// after a pause on the display's clock; the clock is the target's own, so
// that pauses and timeouts cost no waiting. Sent in one burst, the keys,
// answers and mouse reports are those the pure decoder finds in the bytes.
// The system's waits and reads may be interrupted, time out or fail where
// the input says: the first two lose nothing, a failure ends the wait for a
// key with Break.
#include <fcntl.h>
#include <fuzzer/FuzzedDataProvider.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "FuzzHarness.h"
#include "platform/host/displays/terminal/TerminalInput.h"

namespace {

using fuzz_support::Fail;

constexpr int64_t kPauses[] = {10, 40, 300, 1200, 5000};

// The terminal's side of the pipe.
struct Terminal {
  std::vector<std::string> bursts;
  size_t next = 0;
  int writeEnd = -1;
  int64_t now = 1000000;
  int64_t pause = 0;
  int emptyReads = 0;

  // Every burst sent and read, the pipe closed.
  bool Done() const { return writeEnd < 0 && Empty(); }
  bool Empty() const {
    int waiting = 0;
    return ioctl(STDIN_FILENO, FIONREAD, &waiting) == 0 && waiting == 0;
  }
  // After a pause, the next burst; after the last, the pipe's end. An
  // empty burst is only the pause.
  void SendNext() {
    now += pause;
    while (next < bursts.size() && bursts[next].empty()) ++next;
    if (next < bursts.size()) {
      const std::string& burst = bursts[next++];
      if (::write(writeEnd, burst.data(), burst.size()) != static_cast<ssize_t>(burst.size())) {
        std::abort();
      }
    } else if (writeEnd >= 0) {
      ::close(writeEnd);
      writeEnd = -1;
    }
  }
  // The clock: time passes once the display has read all and looked twice.
  int64_t Clock() {
    if (!Empty()) {
      emptyReads = 0;
    } else if (++emptyReads >= 2) {
      emptyReads = 0;
      SendNext();
    }
    return now;
  }
};

// What the system's calls do, two bits a call from the input, in order;
// once those run out, each is the system's own.
enum Fault { kNone, kInterrupted, kNothing, kFailing };
constexpr int kFaultCalls = 16;

struct Faults {
  uint32_t codes = 0;
  int calls = 0;
  int failures = 0;  // kFailing given so far

  Fault Next() {
    if (calls >= kFaultCalls) return kNone;
    auto fault = static_cast<Fault>(codes >> (2 * calls++) & 3);
    if (fault == kFailing) ++failures;
    return fault;
  }
} g_faults;

// What a call the fault stands in for returns; with none, the call is made.
std::optional<int> Faked(Fault fault, int nothing) {
  switch (fault) {
    case kInterrupted:
      errno = EINTR;
      return -1;
    case kNothing:
      if (nothing < 0) errno = EAGAIN;
      return nothing;
    case kFailing:
      errno = EIO;
      return -1;
    case kNone:
      break;
  }
  return std::nullopt;
}

int FaultyPoll(pollfd* fds, nfds_t count, int timeoutMs) {
  if (auto faked = Faked(g_faults.Next(), 0)) return *faked;  // 0: timed out, nothing ready
  return ::poll(fds, count, timeoutMs);
}

int FaultyPpoll(pollfd* fds, nfds_t count, const timespec* timeout, const sigset_t* mask) {
  if (auto faked = Faked(g_faults.Next(), 0)) return *faked;
  return ::ppoll(fds, count, timeout, mask);
}

ssize_t FaultyRead(int fd, void* bytes, size_t count) {
  if (auto faked = Faked(g_faults.Next(), -1)) return *faked;  // EAGAIN: nothing to read yet
  return ::read(fd, bytes, count);
}

const host::TerminalCalls kFaultyCalls = {FaultyPoll, FaultyPpoll, FaultyRead};

auto Fields(const host::TerminalAnswers& a) {
  return std::tie(a.answered, a.sixel, a.kitty, a.sixelMaxWidth, a.sixelMaxHeight, a.areaWidth,
                  a.areaHeight, a.columns, a.rows, a.cellWidth, a.cellHeight);
}

bool SameKey(const host::KeyEvent& a, const host::KeyEvent& b) {
  return a.kind == b.kind && a.code == b.code;
}

// The bytes in one burst, as the pure decoder reads them.
struct Decoded {
  std::vector<host::KeyEvent> keys;
  std::optional<host::KeyEvent> lateKey;  // the timeout's, at the end
  host::TerminalAnswers answers;
  std::vector<host::TerminalReply> mouse;
};

Decoded Decode(const std::string& bytes) {
  Decoded decoded;
  host::TerminalKeyDecoder decoder;
  for (char byte : bytes) {
    if (auto key = decoder.Feed(static_cast<uint8_t>(byte))) decoded.keys.push_back(*key);
    if (auto reply = decoder.TakeReply()) {
      if (reply->kind == host::TerminalReply::Kind::Mouse) decoded.mouse.push_back(*reply);
      // A mouse report is no answer: it changes none.
      host::TerminalAnswers before = decoded.answers;
      host::NoteAnswer(decoded.answers, *reply);
      if (reply->kind == host::TerminalReply::Kind::Mouse &&
          Fields(before) != Fields(decoded.answers)) {
        Fail("a mouse report answers nothing", 0, 1);
      }
    }
  }
  decoded.lateKey = decoder.Timeout();
  return decoded;
}

void CheckAgainstDecoder(const std::string& bytes, const std::vector<host::KeyEvent>& keys,
                         const host::TerminalAnswers& answers,
                         const std::vector<host::TerminalReply>* mouse) {
  Decoded decoded = Decode(bytes);
  std::vector<host::KeyEvent> expected = decoded.keys;
  // A sequence still open at the end may have run out as a key, or not.
  if (decoded.lateKey && keys.size() > expected.size()) expected.push_back(*decoded.lateKey);
  // A Break typed last is not told from the end's.
  while (!expected.empty() && expected.back().kind == host::KeyEvent::Kind::Break) {
    expected.pop_back();
  }
  const std::vector<host::KeyEvent>& got = keys;
  if (got.size() != expected.size()) {
    Fail("keys of one burst", static_cast<long>(expected.size()), static_cast<long>(got.size()));
  }
  for (size_t i = 0; i < got.size(); ++i) {
    if (!SameKey(got[i], expected[i])) Fail("key of one burst", expected[i].code, got[i].code);
  }
  if (Fields(answers) != Fields(decoded.answers)) Fail("answers of one burst", 1, 0);
  if (mouse != nullptr && mouse->size() != decoded.mouse.size()) {
    Fail("mouse reports of one burst", static_cast<long>(decoded.mouse.size()),
         static_cast<long>(mouse->size()));
  }
}

void Resized(int) {}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::SetUpProcess();
  struct sigaction action {};
  action.sa_handler = Resized;
  sigaction(SIGWINCH, &action, nullptr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  uint8_t choices = input.ConsumeIntegral<uint8_t>();
  bool sizesOnly = choices & 1;
  bool watchMouse = choices & 2;
  bool finish = choices & 4;
  bool dropFirst = choices & 8;
  bool finishUnasked = choices & 16;
  bool resized = choices & 32;  // a resize before each burst
  g_faults = Faults{};
  if (choices & 64) g_faults.codes = input.ConsumeIntegral<uint32_t>();
  // Keys taken before a break is asked for; 255: none is.
  size_t breakAt = input.ConsumeIntegral<uint8_t>();
  if (breakAt == 255) breakAt = SIZE_MAX;
  Terminal terminal;
  terminal.pause = kPauses[input.ConsumeIntegralInRange<size_t>(0, std::size(kPauses) - 1)];
  while (input.remaining_bytes() > 0 && terminal.bursts.size() < 8) {
    terminal.bursts.push_back(input.ConsumeRandomLengthString(4096));
  }
  std::string all;
  for (const std::string& burst : terminal.bursts) all += burst;

  int ends[2];
  // Standard input was closed after the last input: the pipe may be there
  // already.
  if (::pipe2(ends, O_CLOEXEC) != 0 || ::dup2(ends[0], STDIN_FILENO) < 0) std::abort();
  if (ends[0] != STDIN_FILENO) ::close(ends[0]);
  terminal.writeEnd = ends[1];
  terminal.SendNext();  // the first burst, there from the start

  size_t taken = 0;
  host::SetTerminalCallsForTests(&kFaultyCalls);
  host::TerminalInput in([&] { return terminal.Done() || taken >= breakAt; },
                         [&terminal] { return terminal.Clock(); });
  in.Reset();
  std::vector<host::TerminalReply> mouse;
  if (watchMouse)
    in.OnMouse([&mouse](const host::TerminalReply& reply) { mouse.push_back(reply); });
  if (finishUnasked) in.FinishAnswers();  // nothing asked: nothing to wait for
  if (sizesOnly) {
    in.AskSizes();
  } else {
    in.Ask();
  }
  if (finish) in.FinishAnswers();
  std::vector<host::KeyEvent> keys;
  // With nothing to read, the wait would block: the terminal sends its
  // next burst, or, when resized, first a resize, held back until the wait
  // lets it in and ends it.
  bool resizeSent = false;
  auto beforeWait = [&terminal, &resizeSent, resized] {
    if (!terminal.Empty()) return;
    if (resized && !resizeSent) {
      resizeSent = true;
      std::raise(SIGWINCH);
      return;
    }
    resizeSent = false;
    terminal.SendNext();
  };
  // Ctrl+C is typed as Break too, so a Break is no end: once the terminal
  // is done (or a break is asked for), every key still held is taken, at
  // most one a byte, and what follows them is Break.
  auto take = [&] {
    int failures = g_faults.failures;
    host::KeyEvent key = in.NextKey(beforeWait);
    if (g_faults.failures != failures && key.kind != host::KeyEvent::Kind::Break) {
      Fail("a failing wait or read gives Break", 0, key.code);
    }
    if (key.kind == host::KeyEvent::Kind::Extended && key.code > 0x86) {
      Fail("scan code at most 0x86", 0x86, key.code);
    }
    keys.push_back(key);
    if (++taken == 1 && dropFirst) in.DropKeys();
  };
  while (!terminal.Done() && taken < breakAt) take();
  // Each failure may have given a Break of its own.
  for (size_t i = 0; i <= all.size() + kFaultCalls; ++i) take();
  host::SetTerminalCallsForTests(nullptr);
  if (keys.back().kind != host::KeyEvent::Kind::Break) Fail("Break once all is taken", 0, 1);
  while (!keys.empty() && keys.back().kind == host::KeyEvent::Kind::Break) keys.pop_back();
  if (terminal.writeEnd >= 0) ::close(terminal.writeEnd);
  ::close(STDIN_FILENO);

  const host::TerminalAnswers& answers = in.answers();
  for (int side :
       {answers.areaWidth, answers.areaHeight, answers.columns, answers.rows, answers.cellWidth,
        answers.cellHeight, answers.sixelMaxWidth, answers.sixelMaxHeight}) {
    if (side < 0) Fail("a size answered is not negative", 0, side);
  }
  bool oneBurst =
      terminal.bursts.size() <= 1 && !dropFirst && breakAt == SIZE_MAX && g_faults.failures == 0;
  if (oneBurst) CheckAgainstDecoder(all, keys, answers, watchMouse ? &mouse : nullptr);
  if (!watchMouse && !mouse.empty()) Fail("mouse reports without a handler", 0, 1);
  return 0;
}
