#pragma once
// Internal to the terminal display (and its tests).
// Which output the terminal display shows the screen in: the one asked for,
// or for auto the best the terminal's answers offer.
#include <cstdint>

#include "platform/host/displays/terminal/TerminalQuestions.h"

namespace host {

// How the terminal display shows the screen (SCFVIEW_TERMINAL); Auto asks
// the terminal.
enum class TerminalOutput : uint8_t { Auto, Sixel, Kitty, Blocks };

// Inside tmux or screen, which do not pass images through. Each may be null.
bool InsideMultiplexer(const char* tmux, const char* sty, const char* term);

// Whether the output asked for needs the questions asked: Auto where images
// may be had, Sixel and Kitty for the sizes.
bool AsksTheTerminal(TerminalOutput requested, bool multiplexer, bool linuxConsole);

// Auto resolved by the answers: the graphics protocol where it said OK, else
// sixel where the attributes list it, else blocks.
TerminalOutput ChooseTerminalOutput(TerminalOutput requested, bool multiplexer,
                                    const TerminalAnswers& answers);

}  // namespace host
