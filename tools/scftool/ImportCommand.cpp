// scftool import: a picture or text art as a sprite record.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "Cli.h"
#include "Commands.h"
#include "LockedFile.h"
#include "Output.h"
#include "PictureCells.h"
#include "PictureFile.h"
#include "SpriteFile.h"
#include "TextArt.h"
#include "platform/host/files/InputFile.h"
#include "platform/host/files/Quoted.h"

namespace scftool {

const char kImportHelp[] =
    "Usage: scftool import IN -o FILE --name NAME [--append | --force]\n"
    "         [--fit | --crop X,Y] [--dither none|ordered|diffusion] [--alpha N]\n"
    "         [--strict]\n"
    "\n"
    "Makes a sprite record named NAME (at most 40 bytes; \"\" for the empty name,\n"
    "the one scfview loads from a file of several records) from IN, and writes it\n"
    "as the sprite file FILE, or adds it at the end of FILE with --append.\n"
    "\n"
    "IN is either\n"
    "  a picture, PNG, GIF (its first frame), JPEG or WebP, told by its content:\n"
    "    one of at most 30 x 30 pixels is placed at the top left; a larger one\n"
    "    needs --fit or --crop. Each cell becomes the nearest of the 16 colours,\n"
    "    black included; one less opaque than --alpha is no pixel;\n"
    "  or text art: 30 lines of 30 characters, row by row from the top, '.'\n"
    "    for no pixel and 0-9, A-F for the colours 0 to 15.\n"
    "Black (0) is drawn as every colour is, over what is under it, and is stored\n"
    "as 16: a cell of 0 is no pixel.\n"
    "\n"
    "  --append     add the record to FILE (created if missing), under a lock,\n"
    "               so that runs at the same time each add theirs\n"
    "  --force      replace FILE if it exists\n"
    "  --fit        scale the picture down to fit 30 x 30, keeping its shape, at\n"
    "               the top left; each cell the mean of the area it covers\n"
    "  --crop X,Y   the 30 x 30 pixels whose top left is (X, Y); cells past the\n"
    "               picture are no pixel\n"
    "  --dither D   none (the default), ordered (a Bayer matrix) or diffusion\n"
    "               (Floyd-Steinberg), for photographs and gradients\n"
    "  --alpha N    a cell less opaque than N (0 to 255, default 128) is no pixel\n"
    "  --strict     refuse picture colours that are not exactly one of the 16\n"
    "               (else the first is reported and each becomes the nearest)\n"
    "\n"
    "Pictures over 16384 pixels on a side, or over 256 MB decoded, are refused\n"
    "before they are decoded.\n";

namespace {

// Far beyond any picture taken; a bound so that a wrong path cannot eat
// memory.
constexpr size_t kLargestInput = 256 << 20;

std::string Hex(uint32_t rgba) {
  char text[16];
  std::snprintf(text, sizeof text, "#%08X", rgba);
  return text;
}

struct ImportChoices {
  CellChoices cells;
  bool strict = false;
  bool forPictures = false;  // any of --fit, --crop, --dither, --alpha given
};

bool ParseCrop(const std::string& text, CellChoices& choices) {
  size_t comma = text.find(',');
  if (comma == std::string::npos) return false;
  int most = static_cast<int>(kLargestPictureSide) - 1;
  return ParseNumber(text.substr(0, comma), 0, most, choices.cropX) &&
         ParseNumber(text.substr(comma + 1), 0, most, choices.cropY);
}

// The picture options; false with the usage error's text in error.
bool ParseChoices(const Arguments& parsed, ImportChoices& choices, std::string& error) {
  choices.strict = parsed.Has("--strict");
  if (parsed.Has("--fit") && parsed.Has("--crop")) {
    error = "--fit takes the whole picture; it takes no --crop";
    return false;
  }
  if (parsed.Has("--fit")) choices.cells.placement = Placement::kFit;
  if (parsed.Has("--crop")) {
    choices.cells.placement = Placement::kCrop;
    if (!ParseCrop(parsed.values.at("--crop"), choices.cells)) {
      error = "--crop takes X,Y, two whole numbers from 0 to 16383";
      return false;
    }
  }
  if (parsed.Has("--dither")) {
    const std::string& dither = parsed.values.at("--dither");
    if (dither == "ordered") {
      choices.cells.dither = Dither::kOrdered;
    } else if (dither == "diffusion") {
      choices.cells.dither = Dither::kDiffusion;
    } else if (dither != "none") {
      error = "--dither takes none, ordered or diffusion";
      return false;
    }
    if (choices.strict && dither != "none") {
      error = "--strict takes only the 16 colours as they are; it takes no --dither";
      return false;
    }
  }
  if (parsed.Has("--alpha") &&
      !ParseNumber(parsed.values.at("--alpha"), 0, 255, choices.cells.alpha)) {
    error = "--alpha takes a whole number from 0 to 255";
    return false;
  }
  choices.forPictures = parsed.Has("--fit") || parsed.Has("--crop") || parsed.Has("--dither") ||
                        parsed.Has("--alpha");
  return true;
}

// Reports the colours that were not one of the sixteen: refused with
// --strict, else noted once. False after writing the refusal.
bool ReportColours(const std::string& input, const ImportChoices& choices,
                   const ColourMapping& mapping) {
  if (mapping.inexactCells == 0) return true;
  std::string what = mapping.firstIsCell ? " cells are" : " pixels are";
  std::string first = mapping.firstIsCell ? "the first, cell (" : "the first at (";
  std::string where = std::to_string(mapping.inexactCells) + what +
                      " not exactly one of the 16 colours (" + first +
                      std::to_string(mapping.firstX) + ", " + std::to_string(mapping.firstY) +
                      "), RGBA " + Hex(mapping.firstRgba);
  if (choices.strict) {
    Failure(host::Quoted(input) + ": " + where + "); --strict refuses them");
    return false;
  }
  if (choices.cells.dither != Dither::kNone) return true;  // asked to mix them
  std::string became =
      mapping.firstColour < 0 ? "no pixel" : "colour " + std::to_string(mapping.firstColour);
  Note(host::Quoted(input) + ": " + where + ", became " + became +
       "); each is the nearest colour now");
  return true;
}

// Fills the record's pixels from IN; the exit code after writing the
// failure, or kExitOk.
int ReadSource(const std::string& input, const ImportChoices& choices, SpriteRecord& record) {
  std::string bytes, error;
  if (!host::ReadInputFile(input, kLargestInput, bytes, error)) return Failure(error);
  PictureKind kind = PictureKindOf(bytes);
  if (kind == PictureKind::kNone) {
    if (!LooksLikeTextArt(bytes))
      return Failure(host::Quoted(input) + ": not a PNG, GIF, JPEG, WebP or text art");
    if (choices.forPictures) {
      return UsageError("import", host::Quoted(input) +
                                      " is text art; --fit, --crop, --dither and --alpha are "
                                      "for pictures");
    }
    if (!ParseTextArt(bytes, input, record, error)) return Failure(error);
    return kExitOk;
  }
  host::RgbaImage image;
  if (!DecodePicture(kind, bytes, input, image, error)) return Failure(error);
  bytes = std::string();  // the file's bytes go before the cells are made
  ColourMapping mapping;
  if (!PictureToCells(image.pixels.data(), image.width, image.height, choices.cells, record.Pixels,
                      mapping, error)) {
    return Failure(host::Quoted(input) + ": " + error);
  }
  return ReportColours(input, choices, mapping) ? kExitOk : kExitFailure;
}

// Adds the record at the end of the file (made if missing), under the lock
// every in-place change takes, so that runs at the same time each add
// their record, in some order.
int AppendRecord(const std::string& output, const SpriteRecord& record) {
  auto whole = [&](uint64_t length, std::string& refusal) {
    if (length % sizeof(SpriteRecord) == 0) return true;
    refusal = FileTrouble(output, length, "", host::FileReader::kScftool) + "; nothing appended";
    return false;
  };
  std::string error;
  if (AppendFileLocked(output, RecordBytes(record), whole, "nothing appended", error) ==
      ChangeResult::kWritten)
    return kExitOk;
  return Failure(error);
}

// Replaces the file under the lock appends take, so that a replacement and
// an append at the same time come one after the other: the append's record
// lands on the new file, or the replacement replaces the appended file,
// never one's result lost inside the other's.
int ReplaceWithRecord(const std::string& output, const SpriteRecord& record) {
  std::string error;
  int fd = ::open(output.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd >= 0 && !LockExclusively(fd)) {
    std::string why =
        errno == EWOULDBLOCK ? "another program holds its lock" : std::strerror(errno);
    ::close(fd);
    return Failure(host::Quoted(output) + ": " + why + "; nothing written");
  }
  bool ok = WriteOutputFile(output, RecordBytes(record), true, error);
  if (fd >= 0) ::close(fd);  // the lock goes only now, after the rename
  return ok ? kExitOk : Failure(error);
}

}  // namespace

int ImportCommand(const std::vector<std::string>& args) {
  Arguments parsed;
  std::string error;
  if (!ParseArguments(args, {"-o", "--name", "--crop", "--dither", "--alpha"},
                      {"--append", "--force", "--strict", "--fit"}, parsed, error)) {
    return UsageError("import", error);
  }
  if (parsed.positional.size() != 1)
    return UsageError("import", "give one input, a picture or text art");
  if (!parsed.Has("-o")) return UsageError("import", "-o FILE is needed");
  if (!parsed.Has("--name"))
    return UsageError("import", "--name NAME is needed (\"\" for the empty name)");
  ImportChoices choices;
  if (!ParseChoices(parsed, choices, error)) return UsageError("import", error);
  bool append = parsed.Has("--append");
  bool force = parsed.Has("--force");
  if (append && force) return UsageError("import", "--append keeps FILE; it takes no --force");
  const std::string& input = parsed.positional[0];
  const std::string& output = parsed.values["-o"];
  const std::string& name = parsed.values["--name"];
  if (name.size() > SpriteNameCapacity) {
    return Failure("the name is " + std::to_string(name.size()) +
                   " bytes; a name holds at most 40");
  }
  if (!MayWrite(output, append || force, error)) return Failure(error);

  SpriteRecord record = BlankRecord(name);
  if (int read = ReadSource(input, choices, record); read != kExitOk) return read;
  if (append) return AppendRecord(output, record);
  if (force) return ReplaceWithRecord(output, record);
  if (!WriteOutputFile(output, RecordBytes(record), false, error)) return Failure(error);
  return kExitOk;
}

}  // namespace scftool
