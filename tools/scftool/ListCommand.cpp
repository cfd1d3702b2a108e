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

// Two passes over the file, a record at a time: the names' width, then the lines.
void PrintRecords(const RecordSource& records) {
  size_t nameWidth = 4;
  for (size_t i = 0; i < records.count; ++i) {
    nameWidth = std::max(nameWidth, QuotedName(records.at(i)).size());
  }
  std::printf("%6s  %-*s  %6s  %-24s  %s\n", "record", static_cast<int>(nameWidth), "name",
              "pixels", "colours", "cells");
  for (size_t i = 0; i < records.count; ++i) {
    SpriteRecord record = records.at(i);
    DrawnCells cells = SummariseCells(record);
    std::string flag;
    if (record.Name.Length > SpriteNameCapacity) {
      flag = "  [name length " + std::to_string(record.Name.Length) +
             " is over 40: it runs on into the pixels]";
    }
    std::printf("%6zu  %-*s  %6d  %-24s  %s%s\n", i + 1, static_cast<int>(nameWidth),
                QuotedName(record).c_str(), cells.count, ColourList(cells).c_str(),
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
  SpriteFileReader file;
  if (!file.Open(path, error)) return Failure(error);
  RecordSource records = RecordsIn(file);
  if (records.count != 0) PrintRecords(records);
  if (file.failed()) return Failure(ChangedWhileRead(path));
  std::printf("%zu record%s, %llu bytes\n", records.count, records.count == 1 ? "" : "s",
              static_cast<unsigned long long>(file.totalBytes()));
  std::string trouble = FileTrouble(path, file.totalBytes(), file.Head(host::kPictureHeadBytes),
                                    host::FileReader::kScftool);
  if (!trouble.empty()) return Failure(trouble + "; scfview stops with runtime error 100 on it");
  LoadOutcome outcome = LoadAsViewer(path, "");
  int index = ChosenIndex(records, "", outcome);
  if ((outcome.loaded && index < 0) || file.failed()) return Failure(ChangedWhileRead(path));
  if (!outcome.loaded && outcome.message.rfind("Sprite not found", 0) != 0) {
    return Failure(host::Quoted(path) + ": the viewer's loader stopped: " + outcome.message);
  }
  std::string words = LoaderWords(records, index);
  if (file.failed()) return Failure(ChangedWhileRead(path));
  std::printf("%s\n", words.c_str());
  return kExitOk;
}

}  // namespace scftool
