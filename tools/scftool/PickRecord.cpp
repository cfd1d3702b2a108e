// The record that export and frames work on.
#include <algorithm>
#include <cctype>
#include <climits>

#include "Choice.h"
#include "Cli.h"
#include "Commands.h"
#include "HostedSystem.h"
#include "SpriteFile.h"
#include "platform/host/files/Quoted.h"

namespace scftool {

std::string ExtensionOf(const std::string& path) {
  size_t dot = path.rfind('.');
  size_t slash = path.rfind('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  std::string extension = path.substr(dot);
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension;
}

bool PickRecord(const std::string& command, const Arguments& parsed, PickedRecord& picked,
                int& exitCode) {
  auto valueOf = [&](const char* option) -> const std::string* {
    auto it = parsed.values.find(option);
    return it != parsed.values.end() ? &it->second : nullptr;
  };
  const std::string& path = parsed.positional.at(0);
  const std::string* number = valueOf("--record");
  const std::string* name = valueOf("--name");
  if (number != nullptr && name != nullptr) {
    exitCode = UsageError(command, "give --record or --name, not both");
    return false;
  }
  SpriteFileReader file;
  std::string error;
  exitCode = kExitFailure;
  if (!file.Open(path, error)) return Failure(error), false;
  RecordSource records = RecordsIn(file);
  if (file.totalBytes() == 0)
    return Failure(host::Quoted(path) + ": empty, no record in it"), false;
  if (file.leftoverBytes() != 0) {
    Failure(host::Quoted(path) + ": " + std::to_string(file.leftoverBytes()) +
            " bytes after the last whole record; not a sprite file (scftool list shows it)");
    return false;
  }
  if (number != nullptr) {
    int n = 0;
    int most = static_cast<int>(std::min<size_t>(records.count, INT_MAX));
    if (!ParseNumber(*number, 1, most, n)) {
      exitCode =
          UsageError(command, "--record takes a record number from 1 to " + std::to_string(most));
      return false;
    }
    picked.number = n;
    picked.record = AsLoaded(records.at(static_cast<size_t>(n - 1)));
    if (file.failed()) return Failure(ChangedWhileRead(path)), false;
    return true;
  }
  std::string wanted = name != nullptr ? *name : "";
  LoadOutcome outcome = LoadAsViewer(path, wanted);
  if (!outcome.loaded) {
    if (outcome.message.rfind("Sprite not found", 0) == 0) {
      Failure(host::Quoted(path) + ": " + ChoiceReason(records, wanted, -1) +
              " (scftool list shows the names)");
    } else {
      Failure(host::Quoted(path) + ": " + outcome.message);
    }
    return false;
  }
  int index = ChosenIndex(records, wanted, outcome);
  if (index < 0 || file.failed()) return Failure(ChangedWhileRead(path)), false;
  SpriteRecord only = records.at(0);
  const auto* stored = reinterpret_cast<const char*>(&only);
  if (name != nullptr && records.count == 1 &&
      std::string(stored + 1, only.Name.Length) != wanted) {
    Note("the file's only record, " + QuotedName(only) +
         ", is taken whatever the name, as scfview does");
  }
  picked.number = index + 1;
  picked.record = outcome.record;
  return true;
}

}  // namespace scftool
