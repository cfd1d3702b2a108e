// scftool list: one line per record, then which record the viewer loads.
#include <algorithm>
#include <cstdio>

#include "Choice.h"
#include "Cli.h"
#include "Commands.h"
#include "HostedSystem.h"
#include "SpriteFile.h"
#include "platform/host/files/Quoted.h"

namespace scftool {

const char kListHelp[] =
    "Usage: scftool list FILE\n"
    "\n"
    "One line per record of the sprite file: its number (from 1), its name\n"
    "(bytes outside printable ASCII as \\xHH; a length byte above 40 is flagged,\n"
    "the name then runs on into the pixels), the number of pixels it draws, the\n"
    "colours they use and the columns and rows they span, (left,top)-(right,bottom).\n"
    "Then the number of records, and which record scfview loads (it asks for the\n"
    "empty name) and why.\n"
    "\n"
    "A file that is empty or ends in a partial record is reported with its byte\n"
    "counts, after the whole records, and gives exit code 1.\n";

namespace {

std::string ColourList(const DrawnCells& cells) {
  std::string list;
  for (int colour : cells.colours) list += (list.empty() ? "" : " ") + std::to_string(colour);
  return list.empty() ? "-" : list;
}

std::string Span(const DrawnCells& cells) {
  if (cells.count == 0) return "-";
  char text[64];
  std::snprintf(text, sizeof text, "(%d,%d)-(%d,%d)", cells.left, cells.top, cells.right,
                cells.bottom);
  return text;
}

void PrintRecords(const std::vector<SpriteRecord>& records) {
  size_t nameWidth = 4;
  for (const SpriteRecord& r : records) nameWidth = std::max(nameWidth, QuotedName(r).size());
  std::printf("%6s  %-*s  %6s  %-24s  %s\n", "record", static_cast<int>(nameWidth), "name",
              "pixels", "colours", "cells");
  for (size_t i = 0; i < records.size(); ++i) {
    DrawnCells cells = SummariseCells(records[i]);
    std::string flag;
    if (records[i].Name.Length > SpriteNameCapacity) {
      flag = "  [name length " + std::to_string(records[i].Name.Length) +
             " is over 40: it runs on into the pixels]";
    }
    std::printf("%6zu  %-*s  %6d  %-24s  %s%s\n", i + 1, static_cast<int>(nameWidth),
                QuotedName(records[i]).c_str(), cells.count, ColourList(cells).c_str(),
                Span(cells).c_str(), flag.c_str());
  }
}

}  // namespace

int ListCommand(const std::vector<std::string>& args) {
  Arguments parsed;
  std::string error;
  if (!ParseArguments(args, {}, {}, parsed, error)) return UsageError("list", error);
  if (parsed.positional.size() != 1) return UsageError("list", "give one sprite file");
  const std::string& path = parsed.positional[0];
  SpriteFileContents contents;
  if (!ReadSpriteFile(path, contents, error)) return Failure(error);
  const std::vector<SpriteRecord>& records = contents.records;
  if (!records.empty()) PrintRecords(records);
  std::printf("%zu record%s, %zu bytes\n", records.size(), records.size() == 1 ? "" : "s",
              contents.totalBytes);
  if (contents.totalBytes == 0) {
    return Failure(host::Quoted(path) +
                   ": empty; a sprite file holds 941-byte records, and scfview stops "
                   "with runtime error 100 on it");
  }
  if (contents.leftoverBytes != 0) {
    return Failure(host::Quoted(path) + ": " + std::to_string(contents.totalBytes) +
                   " bytes: " + std::to_string(records.size()) + " whole 941-byte record" +
                   (records.size() == 1 ? "" : "s") + " and " +
                   std::to_string(contents.leftoverBytes) +
                   " bytes more; scfview stops with runtime error 100 on it");
  }
  LoadOutcome outcome = LoadAsViewer(path, "");
  int index = ChosenIndex(records, "", outcome);
  if (outcome.loaded && index < 0)
    return Failure(host::Quoted(path) + ": the file changed while it was read");
  if (!outcome.loaded && outcome.message.rfind("Sprite not found", 0) != 0) {
    return Failure(host::Quoted(path) + ": the viewer's loader stopped: " + outcome.message);
  }
  std::printf("%s\n", LoaderWords(records, index).c_str());
  return kExitOk;
}

}  // namespace scftool
