// scftool export: one record as a PNG or as text art.
#include "Cli.h"
#include "Commands.h"
#include "Output.h"
#include "Pictures.h"
#include "TextArt.h"
#include "platform/host/files/Quoted.h"

namespace scftool {

const char kExportHelp[] =
    "Usage: scftool export FILE -o OUT.png [--record N | --name NAME] [--scale K] [--force]\n"
    "       scftool export FILE -o OUT.txt [--record N | --name NAME] [--force]\n"
    "\n"
    "Writes one record of the sprite file: OUT.png as a 30 x 30 palette PNG (index\n"
    "0, no pixel, transparent; each other pixel's colour number as its index, and\n"
    "black, a colour like the others, as index 16, opaque), scaled K times (1 to\n"
    "32) with each pixel a K x K block; OUT.txt as text art (see scftool import\n"
    "--help). Both draw the same frames as the record.\n"
    "\n"
    "  --record N   the Nth record (from 1)\n"
    "  --name NAME  the record scfview's loader takes for NAME (in a file of one\n"
    "               record, that record whatever its name)\n"
    "  default      the record scfview loads, the one for the empty name\n"
    "  --force      replace OUT if it exists\n";

int ExportCommand(const std::vector<std::string>& args) {
  Arguments parsed;
  std::string error;
  if (!ParseArguments(args, {"-o", "--record", "--name", "--scale"}, {"--force"}, parsed, error)) {
    return UsageError("export", error);
  }
  if (parsed.positional.size() != 1) return UsageError("export", "give one sprite file");
  if (!parsed.Has("-o")) return UsageError("export", "-o OUT.png or -o OUT.txt is needed");
  const std::string& output = parsed.values["-o"];
  std::string kind = ExtensionOf(output);
  if (kind != ".png" && kind != ".txt") return UsageError("export", "OUT must end in .png or .txt");
  int scale = 1;
  if (parsed.Has("--scale")) {
    if (kind != ".png") return UsageError("export", "--scale is for PNG output");
    if (!ParseNumber(parsed.values["--scale"], 1, 32, scale)) {
      return UsageError("export", "--scale takes a whole number from 1 to 32");
    }
  }
  bool force = parsed.Has("--force");
  if (!MayWrite(output, force, error)) return Failure(error);

  PickedRecord picked;
  int exitCode = 0;
  if (!PickRecord("export", parsed, picked, exitCode)) return exitCode;
  std::string bytes;
  if (int changed = CellsNotKept(picked.record); changed > 0) {
    Note(std::to_string(changed) + " cells hold values other than 1 to 16; " +
         (kind == ".txt" ? "text art" : "the PNG") +
         " keeps the colours they draw (their low four bits), not their bytes");
  }
  if (kind == ".txt") {
    bytes = FormatTextArt(picked.record);
  } else if (!host::EncodePalettePng(Scaled(SpritePicture(picked.record), scale), true, bytes)) {
    return Failure(host::Quoted(output) + ": the PNG could not be encoded");
  }
  if (!WriteOutputFile(output, bytes, force, error)) return Failure(error);
  return kExitOk;
}

}  // namespace scftool
