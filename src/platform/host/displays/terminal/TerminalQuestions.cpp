/*
 * Holds the questions for the terminal and sorts the parsed replies into a TerminalAnswers, one
 * NoteAnswer call per reply.
 */
#include "platform/host/displays/terminal/TerminalQuestions.h"

namespace host {

const char kTerminalQuestions[] =
    "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\"  // one black pixel, never shown
    "\x1b[?2;1;0S"                                // sixel geometry: read
    "\x1b[14t"                                    // text area in pixels
    "\x1b[18t"                                    // text area in cells
    "\x1b[16t"                                    // a cell in pixels
    "\x1b[c";

const char kSizeQuestions[] = "\x1b[14t\x1b[18t\x1b[16t\x1b[c";

// Each kind writes only its own fields, so a later reply of the same kind replaces the earlier one
// and leaves the rest alone: after kSizeQuestions, kitty and the sixel limits keep their values if
// the same answers are passed in. Nothing here clears answered, so it stays true from the first
// round unless the caller resets it.
void NoteAnswer(TerminalAnswers& a, const TerminalReply& reply) {
  switch (reply.kind) {
    case TerminalReply::Kind::DeviceAttributes:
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
    case TerminalReply::Kind::CellPixels:
      a.cellWidth = reply.width;
      a.cellHeight = reply.height;
      return;
    case TerminalReply::Kind::Mouse:
      return;
  }
}

}  // namespace host
