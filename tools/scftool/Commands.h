#pragma once
// The tool's commands. Each takes the words after its name and returns the
// exit code: 0 done, 1 failed (one line on standard error), 2 usage error.
#include <string>
#include <vector>

#include "Cli.h"
#include "sprite/SpriteRecord.h"

namespace scftool {

int ListCommand(const std::vector<std::string>& args);
int ExportCommand(const std::vector<std::string>& args);
int ImportCommand(const std::vector<std::string>& args);
int FramesCommand(const std::vector<std::string>& args);
int PaintCommand(const std::vector<std::string>& args);

extern const char kListHelp[];
extern const char kExportHelp[];
extern const char kImportHelp[];
extern const char kFramesHelp[];
extern const char kPaintHelp[];

// The record export and frames work on, in the sprite file of the one
// positional argument: --record N (from 1), else the one the viewer's
// loader takes for --name (default the empty name), held as the viewer
// holds it. On failure returns false with exitCode set and the line written.
struct PickedRecord {
  SpriteRecord record{};
  int number = 0;  // from 1
};
bool PickRecord(const std::string& command, const Arguments& parsed, PickedRecord& picked,
                int& exitCode);

// The lower-cased extension of a path, with its dot ("" when it has none).
std::string ExtensionOf(const std::string& path);

}  // namespace scftool
