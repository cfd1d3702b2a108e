/*
 * Decides from the request, the environment and the terminal's answers which output to use, and
 * whether the terminal has to be asked first.
 */
#include "platform/host/displays/terminal/OutputChoice.h"

#include <cstring>

namespace host {

bool InsideMultiplexer(const char* tmux, const char* sty, const char* term) {
  // A variable set to nothing counts as unset.
  if (tmux != nullptr && *tmux != '\0') return true;
  if (sty != nullptr && *sty != '\0') return true;
  return term != nullptr &&
         (std::strncmp(term, "screen", 6) == 0 || std::strncmp(term, "tmux", 4) == 0);
}

bool AsksTheTerminal(TerminalOutput requested, bool multiplexer, bool linuxConsole) {
  switch (requested) {
    case TerminalOutput::Blocks:
      return false;
    case TerminalOutput::Auto:
      return !multiplexer && !linuxConsole;
    // Requested by name, sixel and kitty are asked about even inside a multiplexer.
    default:
      return true;
  }
}

TerminalOutput ChooseTerminalOutput(TerminalOutput requested, bool multiplexer,
                                    const TerminalAnswers& answers) {
  // A named output wins over the multiplexer and the answers alike.
  if (requested != TerminalOutput::Auto) return requested;
  if (multiplexer) return TerminalOutput::Blocks;
  if (answers.kitty) return TerminalOutput::Kitty;
  if (answers.sixel) return TerminalOutput::Sixel;
  return TerminalOutput::Blocks;
}

}  // namespace host
