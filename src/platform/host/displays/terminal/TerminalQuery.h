#pragma once
// What the terminal display asks the terminal at start, what the answers
// mean, and which output that gives.
// Internal to the terminal display (and its tests).
#include <cstdint>

#include "platform/host/displays/terminal/TerminalKeys.h"

namespace host {

// How the terminal display shows the screen (SCFVIEW_TERMINAL); Auto asks
// the terminal.
enum class TerminalOutput : uint8_t { Auto, Sixel, Kitty, Blocks };

// False when TERM says the terminal cannot move its cursor (dumb, or unset).
bool TerminalCanAddressCursor();

// How long the display waits for the answers: a terminal that answers
// nothing costs this once.
constexpr int kQuestionTimeoutMs = 100;

// The questions, in one write: the graphics protocol's query (a terminal
// without it stays silent), the largest sixel image (XTSMGRAPHICS), the text
// area in pixels and in cells, and last the primary device attributes, which
// every terminal answers, so that its answer says all others are in.
extern const char kTerminalQuestions[];

// What the answers said; 0 where a size was not said.
struct TerminalAbilities {
  bool answered = false;  // the device attributes came
  bool sixel = false;
  bool kitty = false;
  int sixelMaxWidth = 0, sixelMaxHeight = 0;
  int areaWidth = 0, areaHeight = 0;  // pixels
  int columns = 0, rows = 0;
};

// Takes an answer in; mouse reports are none.
void NoteAnswer(TerminalAbilities& abilities, const TerminalReply& reply);

// Inside tmux or screen, which do not pass images through. Each may be null.
bool InsideMultiplexer(const char* tmux, const char* sty, const char* term);

// Whether the output asked for needs the questions asked: Auto where images
// may be had, Sixel and Kitty for the sizes.
bool AsksTheTerminal(TerminalOutput requested, bool multiplexer, bool linuxConsole);

// Auto resolved by the answers: the graphics protocol where it said OK, else
// sixel where the attributes list it, else blocks.
TerminalOutput ChooseTerminalOutput(TerminalOutput requested, bool multiplexer,
                                    const TerminalAbilities& abilities);

}  // namespace host
