// Bytes from a terminal into the key decoder. The first byte chooses, bit by
// bit in turn, after which bytes the sequence timeout runs out. Whatever the
// bytes, the decoder gives only keys a PC keyboard has, drops a sequence
// begun once the timeout runs out, and gives a printable character as itself
// whenever no sequence is pending.
#include <cstddef>
#include <cstdint>

#include "FuzzHarness.h"
#include "platform/host/displays/terminal/TerminalKeys.h"

namespace {

using fuzz_support::Fail;

void CheckKey(const host::KeyEvent& key) {
  // Extended keys are 0 and a scan code; the PC has none above 0x86.
  if (key.kind == host::KeyEvent::Kind::Extended && key.code > 0x86)
    Fail("scan code at most 0x86", 0x86, key.code);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  uint8_t timeouts = data[0];
  host::TerminalKeyDecoder decoder;
  for (size_t i = 1; i < size; ++i) {
    uint8_t byte = data[i];
    bool wasPending = decoder.InSequence();
    auto key = decoder.Feed(byte);
    if (key) CheckKey(*key);
    if (!wasPending && byte >= 0x20 && byte <= 0x7E) {
      if (!key || key->kind != host::KeyEvent::Kind::Character || key->code != byte) {
        Fail("a printable character comes through as itself", byte, key ? key->code : -1);
      }
    }
    if ((timeouts >> (i % 8)) & 1) {
      if (auto late = decoder.Timeout()) CheckKey(*late);
      if (decoder.InSequence()) Fail("no sequence pending after its timeout", 0, 1);
    }
  }
  return 0;
}
