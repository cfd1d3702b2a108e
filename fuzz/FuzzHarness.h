#pragma once
// Running the program's own code in-process, again and again, under a fuzzer.
// The program ends itself (Halt, the runtime error stop, Ctrl-Break); each
// run is on a freshly booted machine, which puts back everything the last
// run left behind.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/host/displays/Display.h"
#include "platform/host/pc/PcKeys.h"
#include "platform/host/run/Settings.h"
#include "sprite/SpriteRecord.h"

namespace fuzz_support {

// Once per process: a fresh temporary folder for the program (removed at
// exit), standard output to /dev/null.
void SetUpProcess();

// Replaces test.SCF in the program's folder with the bytes.
void WriteSpriteFile(const uint8_t* data, size_t size);

// Boots the machine with the settings and display, runs programMain in the
// program's folder until the program ends, and returns its exit code. Aborts if programMain
// returns.
int RunToEnd(const host::Settings& settings, std::unique_ptr<host::Display> display,
             void (*programMain)());

// A display with a fixed stream of keys, then Ctrl-Break for ever.
std::unique_ptr<host::Display> MakeStreamDisplay(std::vector<host::KeyEvent> keys);

// What the viewer must end with for these keys: exit code (0 at Escape,
// 255 at Ctrl-Break or when the keys run out) and frame shown.
struct ViewerOutcome {
  int exitCode;
  int frame;
};
ViewerOutcome ExpectedViewerOutcome(const std::vector<host::KeyEvent>& keys);

// Stops the fuzzer with a message: a finding.
[[noreturn]] void Fail(const char* what, long expected, long actual);

}  // namespace fuzz_support
