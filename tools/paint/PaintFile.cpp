#include "PaintFile.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <utility>

#include "Choice.h"
#include "HostedSystem.h"
#include "SpriteFile.h"
#include "platform/host/displays/Utf8.h"
#include "platform/host/files/Quoted.h"
#include "platform/host/pc/CodePage437.h"

namespace paint {
namespace {

// Where the loader reads the bytes: the name the viewer opens, in the
// page's own memory file system.
const char kViewerFile[] = "test.SCF";

}  // namespace

bool SplitSpriteFile(const std::string& bytes, const std::string& fileName,
                     std::vector<SpriteRecord>& records, std::string& error) {
  error = scftool::FileTrouble(fileName, bytes.size(), bytes.substr(0, host::kPictureHeadBytes),
                               host::FileReader::kPainter);
  if (!error.empty()) return false;
  scftool::SpriteFileContents contents;
  scftool::SplitRecords(bytes, contents);
  records = std::move(contents.records);
  return true;
}

std::string TooLarge(const std::string& fileName, double size) {
  return scftool::FileTrouble(fileName, static_cast<uint64_t>(size), "",
                              host::FileReader::kPainter);
}

std::string FileBytes(const std::vector<SpriteRecord>& records) {
  std::string bytes;
  for (const SpriteRecord& record : records) bytes += scftool::RecordBytes(record);
  return bytes;
}

ViewerChoice ViewerChoiceOf(const std::vector<SpriteRecord>& records) {
  ViewerChoice choice;
  std::string bytes = FileBytes(records);
  std::FILE* file = std::fopen(kViewerFile, "wb");
  bool written =
      file != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  if (file != nullptr && std::fclose(file) != 0) written = false;
  if (!written) {
    choice.says = "the loader could not be asked";
    return choice;
  }
  scftool::LoadOutcome outcome = scftool::LoadAsViewer(kViewerFile, "");
  std::remove(kViewerFile);
  if (!outcome.loaded) {
    choice.says = "the viewer stops: " + outcome.message;
    choice.words = outcome.message.rfind("Sprite not found", 0) == 0
                       ? scftool::LoaderWords(records, -1)
                       : "the viewer's loader stops: " + outcome.message;
    return choice;
  }
  choice.index = scftool::ChosenIndex(records, "", outcome);
  choice.says = scftool::ChoiceReason(records, "", choice.index);
  choice.words = scftool::LoaderWords(records, choice.index);
  return choice;
}

bool SetName(SpriteRecord& record, const std::string& typed, std::string& error) {
  std::string name;
  for (size_t at = 0; at < typed.size();) {
    size_t start = at;
    std::optional<char32_t> character = host::NextCharacter(typed, at);
    std::optional<uint8_t> code = character ? host::Cp437OfUnicode(*character) : std::nullopt;
    if (!code || *code < 0x20) {
      error = host::Quoted(typed.substr(start, at - start)) + " is not in the PC's code page 437";
      return false;
    }
    name += static_cast<char>(*code);
  }
  if (name.size() > SpriteNameCapacity) {
    error = "the name is " + std::to_string(name.size()) + " bytes; a name holds at most 40";
    return false;
  }
  record.Name = scftool::BlankRecord(name).Name;
  return true;
}

std::string NameText(const SpriteRecord& record) {
  std::string text;
  int length = std::min<int>(record.Name.Length, SpriteNameCapacity);
  for (int i = 0; i < length; ++i) {
    host::AppendCharacter(text, host::UnicodeOfCp437(static_cast<uint8_t>(record.Name.Chars[i])));
  }
  return text;
}

}  // namespace paint
