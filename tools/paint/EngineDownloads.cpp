#include "EngineDownloads.h"

#include <ctime>

#include "Pictures.h"
#include "platform/host/png/LeanPng.h"

namespace paint {
namespace {

void PutLittleEndian(std::string& out, uint32_t value, int bytes) {
  for (int k = 0; k < bytes; ++k) out += static_cast<char>(value >> (8 * k));
}

// The local time in MS-DOS's form, as zip entries are dated.
void DosNow(uint32_t& time, uint32_t& date) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  if (localtime_r(&now, &local) == nullptr || local.tm_year < 80) {
    time = 0;
    date = 1 << 5 | 1;  // 1 January 1980
    return;
  }
  time = static_cast<uint32_t>(local.tm_hour << 11 | local.tm_min << 5 | local.tm_sec / 2);
  date = static_cast<uint32_t>((local.tm_year - 80) << 9 | (local.tm_mon + 1) << 5 | local.tm_mday);
}

constexpr uint32_t kUtf8Names = 1 << 11;

// What a local header and the central directory's entry share: version,
// flags, method (stored), date, checksum, sizes and the name's length.
std::string EntryFields(const ZipEntry& file, uint32_t time, uint32_t date) {
  std::string fields;
  PutLittleEndian(fields, 10, 2);  // version needed: 1.0, stored
  PutLittleEndian(fields, kUtf8Names, 2);
  PutLittleEndian(fields, 0, 2);
  PutLittleEndian(fields, time, 2);
  PutLittleEndian(fields, date, 2);
  PutLittleEndian(fields, host::Crc32(file.bytes), 4);
  PutLittleEndian(fields, static_cast<uint32_t>(file.bytes.size()), 4);
  PutLittleEndian(fields, static_cast<uint32_t>(file.bytes.size()), 4);
  PutLittleEndian(fields, static_cast<uint32_t>(file.name.size()), 2);
  PutLittleEndian(fields, 0, 2);  // no extra field
  return fields;
}

}  // namespace

std::string StoredZip(const std::vector<ZipEntry>& files) {
  uint32_t time = 0, date = 0;
  DosNow(time, date);
  std::string zip, directory;
  for (const ZipEntry& file : files) {
    uint32_t offset = static_cast<uint32_t>(zip.size());
    std::string fields = EntryFields(file, time, date);
    PutLittleEndian(zip, 0x04034B50, 4);
    zip += fields + file.name + file.bytes;
    PutLittleEndian(directory, 0x02014B50, 4);
    PutLittleEndian(directory, 20, 2);  // made by: MS-DOS attributes, 2.0
    directory += fields;
    PutLittleEndian(directory, 0, 2);  // no comment
    PutLittleEndian(directory, 0, 2);  // disk 0
    PutLittleEndian(directory, 0, 2);  // internal attributes
    PutLittleEndian(directory, 0, 4);  // external attributes
    PutLittleEndian(directory, offset, 4);
    directory += file.name;
  }
  uint32_t start = static_cast<uint32_t>(zip.size());
  zip += directory;
  PutLittleEndian(zip, 0x06054B50, 4);
  PutLittleEndian(zip, 0, 4);  // this disk, the directory's disk
  PutLittleEndian(zip, static_cast<uint32_t>(files.size()), 2);
  PutLittleEndian(zip, static_cast<uint32_t>(files.size()), 2);
  PutLittleEndian(zip, static_cast<uint32_t>(directory.size()), 4);
  PutLittleEndian(zip, start, 4);
  PutLittleEndian(zip, 0, 2);  // no comment
  return zip;
}

bool EngineZip(const SpriteRecord& loaded, const scftool::SheetChoices& choices,
               const std::string& base, const std::vector<scftool::DataKind>& kinds,
               std::string& zip, std::string& error) {
  static const char* const kExtensions[] = {".json", ".tres", ".atlas"};
  std::string sheetName = base + ".png";
  std::vector<scftool::DataRequest> requests;
  for (scftool::DataKind kind : kinds) {
    std::string why;
    if (!scftool::ImageNameFits(kind, sheetName, why)) {
      return error = "the data files cannot name the sheet \"" + sheetName + "\": " + why, false;
    }
    requests.push_back({kind, sheetName});
  }
  scftool::EngineFiles files;
  if (!scftool::ExportForEngines(loaded, choices, requests, files, error)) return false;
  std::vector<ZipEntry> entries = {{sheetName, files.sheet}};
  for (size_t k = 0; k < kinds.size(); ++k) {
    entries.push_back({base + kExtensions[static_cast<int>(kinds[k])], files.data[k]});
  }
  zip = StoredZip(entries);
  return true;
}

bool FramesZip(const SpriteRecord& loaded, const scftool::SheetChoices& choices, std::string& zip,
               std::string& error) {
  std::vector<host::IndexedImage> frames;
  if (!scftool::ChosenFrames(loaded, choices, frames, error)) return false;
  std::vector<ZipEntry> entries;
  for (size_t k = 0; k < frames.size(); ++k) {
    entries.push_back(
        {scftool::FrameFileName(static_cast<int>(k) + 1), scftool::FramesPng(frames[k], choices)});
  }
  zip = StoredZip(entries);
  return true;
}

}  // namespace paint
