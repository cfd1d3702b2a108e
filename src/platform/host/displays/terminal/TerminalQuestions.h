#pragma once
// Internal to the terminal display (and its tests).
// What the terminal display asks the terminal, and what the answers say.
#include "platform/host/displays/terminal/TerminalKeys.h"

namespace host {

// How long the display waits for the answers: a terminal that answers
// nothing costs this once.
constexpr int kQuestionTimeoutMs = 100;
// How long after the questions their answers are still owed: what comes
// later in pieces is taken as the rest of an answer, and a lone Escape
// waits until then to be the Escape key.
constexpr int kAnswerOwedMs = 1000;

// The questions, in one write: the graphics protocol's query (a terminal
// without it stays silent), the largest sixel image (XTSMGRAPHICS), the text
// area in pixels and in cells, a cell in pixels, and last the primary device
// attributes, which every terminal answers, so that its answer says all
// others are in.
extern const char kTerminalQuestions[];
// The sizes alone, asked again after a resize; the attributes last again.
extern const char kSizeQuestions[];

// What the answers said; 0 where a size was not said.
struct TerminalAnswers {
  bool answered = false;  // the device attributes came
  bool sixel = false;
  bool kitty = false;
  int sixelMaxWidth = 0, sixelMaxHeight = 0;
  int areaWidth = 0, areaHeight = 0;  // pixels
  int columns = 0, rows = 0;
  int cellWidth = 0, cellHeight = 0;  // pixels
};

// Takes an answer in; mouse reports are none.
void NoteAnswer(TerminalAnswers& answers, const TerminalReply& reply);

}  // namespace host
