/*
 * Ends the run with a message on a cleared text screen, whichever mode was up before.
 */
#include "errors/FatalError.h"

#include "platform/Crt.h"
#include "platform/System.h"

namespace {

[[noreturn]] void ShowAndHalt(const PString& Message) {
  TextMode(CO80);
  WriteLn();
  Write(Message);
  WriteLn();
  WriteLn();
  Halt(1);
}

}  // namespace

void FatalError(PString Message) { ShowAndHalt(Message); }
