/*
 * Works out from the environment and the terminal's replies how the screen can be shown.
 * AsksTheTerminal says whether kTerminalQuestions are needed, NoteAnswer gathers the replies one
 * at a time into a TerminalAbilities, and ChooseTerminalOutput reads that once they are in.
 * Nothing here reads from or writes to the terminal itself.
 */
#include "platform/host/displays/terminal/TerminalQuery.h"

#include <cstdlib>
#include <cstring>

namespace host {

bool TerminalCanAddressCursor() {
  // A terminal without a TERM is taken to be the simplest one.
  const char* term = std::getenv("TERM");
  // The null test comes first because strcmp must not be given a null pointer.
  return term != nullptr && *term != '\0' && std::strcmp(term, "dumb") != 0;
}

const char kTerminalQuestions[] =
    "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\"  // one black pixel, never shown
    "\x1b[?2;1;0S"                                // sixel geometry: read
    "\x1b[14t"                                    // text area in pixels
    "\x1b[18t"                                    // text area in cells
    "\x1b[c";

void NoteAnswer(TerminalAbilities& a, const TerminalReply& reply) {
  switch (reply.kind) {
    case TerminalReply::Kind::DeviceAttributes:
      // Set even when yes is false: yes only tells whether sixel is among the attributes.
      a.answered = true;
      a.sixel = reply.yes;
      return;
    case TerminalReply::Kind::KittyGraphics:
      a.kitty = reply.yes;
      return;
    case TerminalReply::Kind::SixelGeometry:
      a.sixelMaxWidth = reply.width;
      a.sixelMaxHeight = reply.height;
      return;
    case TerminalReply::Kind::TextAreaPixels:
      a.areaWidth = reply.width;
      a.areaHeight = reply.height;
      return;
    case TerminalReply::Kind::TextAreaCells:
      a.columns = reply.width;
      a.rows = reply.height;
      return;
    case TerminalReply::Kind::Mouse:
      return;
  }
}

bool InsideMultiplexer(const char* tmux, const char* sty, const char* term) {
  if (tmux != nullptr && *tmux != '\0') return true;
  if (sty != nullptr && *sty != '\0') return true;
  // Only the start is compared, so screen-256color and tmux-256color match too. TERM also helps
  // over ssh, which usually does not pass TMUX and STY on.
  return term != nullptr &&
         (std::strncmp(term, "screen", 6) == 0 || std::strncmp(term, "tmux", 4) == 0);
}

bool AsksTheTerminal(TerminalOutput requested, bool multiplexer, bool linuxConsole) {
  switch (requested) {
    case TerminalOutput::Blocks:
      return false;
    case TerminalOutput::Auto:
      return !multiplexer && !linuxConsole;
    default:
      return true;
  }
}

TerminalOutput ChooseTerminalOutput(TerminalOutput requested, bool multiplexer,
                                    const TerminalAbilities& abilities) {
  // A named output is returned whatever the abilities say; abilities left at their defaults take
  // Auto to Blocks.
  if (requested != TerminalOutput::Auto) return requested;
  if (multiplexer) return TerminalOutput::Blocks;
  if (abilities.kitty) return TerminalOutput::Kitty;
  if (abilities.sixel) return TerminalOutput::Sixel;
  return TerminalOutput::Blocks;
}

}  // namespace host
