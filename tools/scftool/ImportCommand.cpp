// scftool import: a PNG or text art as a sprite record.
#include <cstdio>
#include <cstring>

#include "Cli.h"
#include "Commands.h"
#include "Output.h"
#include "Pictures.h"
#include "SpriteFile.h"
#include "TextArt.h"

namespace scftool {

const char kImportHelp[] =
    "Usage: scftool import IN -o FILE --name NAME [--append | --force] [--strict]\n"
    "\n"
    "Makes a sprite record named NAME (at most 40 bytes; \"\" for the empty name,\n"
    "the one scfview loads from a file of several records) from IN, and writes it\n"
    "as the sprite file FILE, or adds it at the end of FILE with --append.\n"
    "\n"
    "IN is either\n"
    "  a PNG of at most 30 x 30 pixels, placed at the top left: transparent\n"
    "    pixels become no pixel, every other one the nearest of the 16 colours\n"
    "    (a colour that is not one of them is reported; --strict refuses it);\n"
    "  or text art: 30 lines of 30 characters, row by row from the top, '.'\n"
    "    for no pixel and 0-9, A-F for the colours 0 to 15.\n"
    "\n"
    "  --append  add the record to FILE (created if missing)\n"
    "  --force   replace FILE if it exists\n"
    "  --strict  refuse PNG colours that are not exactly one of the 16\n";

namespace {

const char kPngSignature[] = "\x89PNG\r\n\x1a\n";

std::string Hex(uint32_t rgba) {
  char text[16];
  std::snprintf(text, sizeof text, "#%08X", rgba);
  return text;
}

// Fills the record's pixels from IN; false after writing the failure.
bool ReadSource(const std::string& input, bool strict, SpriteRecord& record) {
  std::string bytes, error;
  if (!ReadFileBytes(input, bytes, error)) return Failure(error), false;
  bool isPng = bytes.compare(0, 8, kPngSignature, 8) == 0;
  if (!isPng) {
    if (ExtensionOf(input) == ".png") return Failure(input + ": not a PNG file"), false;
    if (!ParseTextArt(bytes, input, record, error)) return Failure(error), false;
    return true;
  }
  host::RgbaImage image;
  if (!host::ReadRgbaPng(input, SpriteSide, image, error)) return Failure(error), false;
  ColourMapping mapping;
  MapPicture(image, record, mapping);
  if (mapping.inexactPixels == 0) return true;
  std::string where = std::to_string(mapping.inexactPixels) +
                      " pixels are not exactly one of the 16 colours (the first at (" +
                      std::to_string(mapping.firstX) + ", " + std::to_string(mapping.firstY) +
                      "), RGBA " + Hex(mapping.firstRgba);
  if (strict) return Failure(input + ": " + where + "); --strict refuses them"), false;
  std::string became =
      mapping.firstColour < 0 ? "no pixel" : "colour " + std::to_string(mapping.firstColour);
  Note(input + ": " + where + ", became " + became + "); each is the nearest colour now");
  return true;
}

}  // namespace

int ImportCommand(const std::vector<std::string>& args) {
  Arguments parsed;
  std::string error;
  if (!ParseArguments(args, {"-o", "--name"}, {"--append", "--force", "--strict"}, parsed, error)) {
    return UsageError("import", error);
  }
  if (parsed.positional.size() != 1) return UsageError("import", "give one input, PNG or text art");
  if (!parsed.Has("-o")) return UsageError("import", "-o FILE is needed");
  if (!parsed.Has("--name"))
    return UsageError("import", "--name NAME is needed (\"\" for the empty name)");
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
  if (!append && !force && PathExists(output)) return Failure(ExistsMessage(output));

  SpriteRecord record = BlankRecord(name);
  if (!ReadSource(input, parsed.Has("--strict"), record)) return kExitFailure;

  std::string bytes;
  bool replace = force;
  if (append && PathExists(output)) {
    SpriteFileContents contents;
    if (!ReadSpriteFile(output, contents, error)) return Failure(error);
    if (contents.leftoverBytes != 0) {
      return Failure(output + ": " + std::to_string(contents.totalBytes) +
                     " bytes, not a whole number of 941-byte records; nothing appended");
    }
    for (const SpriteRecord& r : contents.records) bytes += RecordBytes(r);
    replace = true;
  }
  bytes += RecordBytes(record);
  if (!WriteOutputFile(output, bytes, replace, error)) return Failure(error);
  return kExitOk;
}

}  // namespace scftool
