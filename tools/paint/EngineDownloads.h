#pragma once
// The painter's downloads for game engines: the sheet with its data files
// as scftool frames --data writes them, and the frames one PNG each as
// --dir writes them, each set one zip of files stored as they are.
#include <string>
#include <vector>

#include "EngineExport.h"

namespace paint {

struct ZipEntry {
  std::string name;  // UTF-8
  std::string bytes;
};

// A zip of the files, stored without compression, dated now.
std::string StoredZip(const std::vector<ZipEntry>& files);

// BASE.png and a data file BASE.json, .tres or .atlas for each kind asked
// for, naming the sheet BASE.png; false with the reason when the sprite's
// frames cannot be built or a data file cannot name the sheet.
bool EngineZip(const SpriteRecord& loaded, const scftool::SheetChoices& choices,
               const std::string& base, const std::vector<scftool::DataKind>& kinds,
               std::string& zip, std::string& error);

// frame-01.png to frame-16.png.
bool FramesZip(const SpriteRecord& loaded, const scftool::SheetChoices& choices, std::string& zip,
               std::string& error);

}  // namespace paint
