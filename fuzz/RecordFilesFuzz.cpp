// The record files' rules, step by step: any sequence of Assign, Reset with
// any record size and open mode, Eof, Read, Close, the automatic stop on
// and off, IOResult, and the file cut shorter between steps, over a file of
// any bytes, a name in another case, a missing file and a folder. Each step
// must do what a model of the rules says: the position and the length kept
// by the core, the end of the file at the length it had when opened, a
// failed step's code stopping the program or waiting for IOResult, and
// while one waits, every step skipped.
#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "FuzzHarness.h"
#include "platform/IoCheck.h"
#include "platform/System.h"

namespace {

using fuzz_support::Fail;

const char* const kNames[] = {"rec.dat", "REC.Dat", "missing.dat", "folder"};

struct Step {
  uint8_t op;
  uint8_t value;
};

// What the rules say the file and the I/O check hold.
struct Model {
  bool checks = true;
  uint16_t waiting = 0;  // the code for IOResult
  bool open = false;
  uint16_t recSize = 128;
  uint32_t position = 0, length = 0;
  uint8_t mode = 2;
  uint8_t openMode = 2;  // the mode the file was opened with
  size_t name = 0;
  std::optional<std::string> readAhead;  // what the machine read at the first read
};

std::vector<Step> g_steps;
std::string g_bytes;  // the file's bytes as they are now
Model g_model;
RecordFile g_file;
int g_expectedCode = 0;
uint8_t g_record[1100];

std::string FilePath() { return fuzz_support::ProgramFolder() + "/rec.dat"; }

// A step fails with the code: the stop, or the code waits.
void Failed(uint16_t code) {
  if (g_model.checks) {
    g_expectedCode = code;
  } else {
    g_model.waiting = code;
  }
}
bool Skipped() { return !g_model.checks && g_model.waiting != 0; }
bool MayRun() {
  if (Skipped()) return false;
  if (!g_model.open) Failed(kFileNotOpen);
  return g_model.open;
}
void Stopped() {
  if (g_expectedCode != 0) Fail("the program goes on after a failed step", g_expectedCode, 0);
}

void ResetStep(uint16_t recSize) {
  Model& m = g_model;
  if (Skipped()) return Reset(g_file, recSize), Stopped();
  if (m.open) m.open = false;
  size_t name = m.name;
  uint16_t code = name == 2 ? 2 : name == 3 ? kAccessDenied : 0;
  if (code != 0) {
    Failed(code);
  } else {
    m.open = true;
    m.recSize = recSize;
    m.position = 0;
    m.length = static_cast<uint32_t>(g_bytes.size());
    m.openMode = m.mode;
    m.readAhead.reset();
  }
  Reset(g_file, recSize);
  Stopped();
}

void ReadStep() {
  Model& m = g_model;
  bool run = MayRun();
  std::optional<std::string> expected;
  if (run && m.length - m.position < m.recSize) {
    m.position = m.length;
    Failed(kReadPastEnd);
  } else if (run) {
    // The machine reads the whole (small) file ahead at the first read, as
    // it is then; a file opened for writing only cannot be read at all.
    if (!m.readAhead) m.readAhead = m.openMode == 1 ? "" : g_bytes;
    if (m.readAhead->size() < m.position + m.recSize) {
      Failed(kReadPastEnd);
    } else {
      expected = m.readAhead->substr(m.position, m.recSize);
      m.position += m.recSize;
    }
  }
  Read(g_file, g_record);
  Stopped();
  if (expected && std::memcmp(g_record, expected->data(), expected->size()) != 0) {
    Fail("the record read is the file's bytes at the position", 1, 0);
  }
}

void RunSteps() {
  Model& m = g_model;
  Assign(g_file, Str(kNames[0]));
  for (const Step& step : g_steps) {
    switch (step.op % 9) {
      case 0:
        m.name = step.value % std::size(kNames);
        m.open = false;
        Assign(g_file, Str(kNames[m.name]));
        break;
      case 1:
        ResetStep(static_cast<uint16_t>(1 + step.value * 4));
        break;
      case 2: {
        bool expected = !MayRun() || m.position >= m.length;
        bool atEnd = Eof(g_file);
        Stopped();
        if (atEnd != expected) Fail("end of file", expected, atEnd);
        break;
      }
      case 3:
        ReadStep();
        break;
      case 4:
        if (MayRun()) m.open = false;
        Close(g_file);
        Stopped();
        break;
      case 5:
        m.checks = step.value & 1;
        SetIOChecks(m.checks);
        break;
      case 6: {
        uint16_t code = IOResult();
        if (code != m.waiting) Fail("IOResult", m.waiting, code);
        m.waiting = 0;
        break;
      }
      case 7:
        // Cut shorter: a file open keeps the length it had.
        g_bytes.resize(std::min<size_t>(g_bytes.size(), step.value * 16u));
        if (::truncate(FilePath().c_str(), static_cast<off_t>(g_bytes.size())) != 0) std::abort();
        break;
      default:
        m.mode = step.value % 3;
        FileMode = m.mode;
        break;
    }
  }
  Halt(0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  size_t steps = input.ConsumeIntegralInRange<size_t>(0, 64);
  g_steps.clear();
  for (size_t i = 0; i < steps; ++i) {
    g_steps.push_back({input.ConsumeIntegral<uint8_t>(), input.ConsumeIntegral<uint8_t>()});
  }
  g_bytes = input.ConsumeRemainingBytesAsString();
  fuzz_support::EmptyFolders();
  fuzz_support::WriteFile(FilePath(), g_bytes);
  fuzz_support::MakeEntry(fuzz_support::EntryKind::Folder,
                          fuzz_support::ProgramFolder() + "/folder", "");
  g_model = Model{};
  g_expectedCode = 0;
  int code =
      fuzz_support::RunToEnd(host::Settings{}, fuzz_support::MakeStreamDisplay({}), RunSteps);
  if (code != g_expectedCode) Fail("exit code", g_expectedCode, code);
  return 0;
}
