// scftool frames: the sixteen frames scfview builds, as a sheet, a GIF or
// sixteen PNG files.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "Cli.h"
#include "Commands.h"
#include "EngineExport.h"
#include "Gif.h"
#include "Output.h"
#include "Pictures.h"
#include "platform/host/files/Quoted.h"

namespace scftool {

const char kFramesHelp[] =
    "Usage: scftool frames FILE -o OUT.png [--data DATA] [--record N | --name NAME]\n"
    "                      [--scale K] [--aspect 4:3|square]\n"
    "                      [--background black|transparent] [--force]\n"
    "       scftool frames FILE -o OUT.gif ...\n"
    "       scftool frames FILE --dir DIR ...\n"
    "\n"
    "The sixteen frames of the record exactly as scfview builds and shows them\n"
    "(the same code draws them), each the 41 x 31 capture box:\n"
    "  -o OUT.png  a sheet of 4 x 4 frames in frame order, row by row (164 x 124)\n"
    "  --data DATA with the sheet, the data file a game engine imports it by: each\n"
    "              frame's rectangle and the animation \"views\", frame 1 to 16,\n"
    "              0.2 s each, the kind by DATA's extension: .json (Phaser,\n"
    "              PixiJS, Aseprite's readers), .tres (a Godot 3 SpriteFrames) or\n"
    "              .atlas (libGDX); it names the sheet relative to itself, and\n"
    "              both are written or neither\n"
    "  -o OUT.gif  a looping animation, one frame every 0.2 s\n"
    "  --dir DIR   DIR/frame-01.png ... DIR/frame-16.png (DIR is made if missing;\n"
    "              all sixteen or, on a failure, none)\n"
    "\n"
    "  --record N   the Nth record (from 1)\n"
    "  --name NAME  the record scfview's loader takes for NAME\n"
    "  default      the record scfview loads, the one for the empty name\n"
    "  --scale K    each pixel a K x K block (1 to 32)\n"
    "  --aspect A   square (the default): square pixels; 4:3: as a VGA monitor\n"
    "               shows this mode and the window at SCFVIEW_SCALE=K, each row\n"
    "               repeated about 1.37 x K times (164 x 172 for the sheet)\n"
    "  --background B  black (the default): the frames as scfview shows them;\n"
    "               transparent: pixels no cell of the sprite lands on are\n"
    "               transparent, a drawn black cell stays black (PNG files only)\n"
    "  --force      replace the output files if they exist\n";

namespace {

std::string FramePath(const std::string& folder, int k) { return folder + "/" + FrameFileName(k); }

// The sheet's path from the data file's folder: its bare name beside it.
std::string ImageNameFrom(const std::string& data, const std::string& sheet) {
  namespace fs = std::filesystem;
  std::error_code failed;
  auto folderOf = [&failed](const std::string& path) {
    fs::path folder = fs::path(path).parent_path();
    return fs::weakly_canonical(fs::absolute(folder.empty() ? "." : folder, failed), failed);
  };
  fs::path between = folderOf(sheet).lexically_relative(folderOf(data));
  std::string name = fs::path(sheet).filename().string();
  if (failed || between.empty() || between == ".") return name;
  return (between / name).string();
}

struct FramesRequest {
  std::string output;  // -o, or empty
  std::string folder;  // --dir, or empty
  std::string data;    // --data, or empty
  DataKind dataKind = DataKind::kJson;
  SheetChoices choices;
  bool force = false;
};

// The command line's request, or a usage error's exit code.
bool ParseRequest(const std::vector<std::string>& args, Arguments& parsed, FramesRequest& request,
                  int& exitCode) {
  std::string error;
  exitCode = kExitUsage;
  if (!ParseArguments(
          args,
          {"-o", "--dir", "--data", "--record", "--name", "--scale", "--aspect", "--background"},
          {"--force"}, parsed, error)) {
    return UsageError("frames", error), false;
  }
  if (parsed.positional.size() != 1) return UsageError("frames", "give one sprite file"), false;
  if (parsed.Has("-o") == parsed.Has("--dir")) {
    return UsageError("frames", "give either -o OUT.png, -o OUT.gif or --dir DIR"), false;
  }
  request.output = parsed.Has("-o") ? parsed.values["-o"] : "";
  request.folder = parsed.Has("--dir") ? parsed.values["--dir"] : "";
  std::string kind = ExtensionOf(request.output);
  if (!request.output.empty() && kind != ".png" && kind != ".gif") {
    return UsageError("frames", "OUT must end in .png or .gif"), false;
  }
  if (parsed.Has("--data")) {
    request.data = parsed.values["--data"];
    if (!DataKindOf(request.data, request.dataKind)) {
      return UsageError("frames", std::string("DATA must end in ") + kDataKinds), false;
    }
    if (kind != ".png") {
      return UsageError("frames",
                        std::string("--data goes with a sheet, -o OUT.png; DATA is ") + kDataKinds),
             false;
    }
  }
  if (parsed.Has("--scale") &&
      !ParseNumber(parsed.values["--scale"], 1, 32, request.choices.scale)) {
    return UsageError("frames", "--scale takes a whole number from 1 to 32"), false;
  }
  if (parsed.Has("--aspect")) {
    const std::string& aspect = parsed.values["--aspect"];
    if (aspect != "4:3" && aspect != "square") {
      return UsageError("frames", "--aspect takes 4:3 or square"), false;
    }
    request.choices.squareAspect = aspect == "square";
  }
  if (parsed.Has("--background")) {
    const std::string& background = parsed.values["--background"];
    if (background != "black" && background != "transparent") {
      return UsageError("frames", "--background takes black or transparent"), false;
    }
    request.choices.transparent = background == "transparent";
  }
  if (request.choices.transparent && kind == ".gif") {
    return UsageError("frames", "--background transparent is for PNG files, not a GIF"), false;
  }
  request.force = parsed.Has("--force");
  return true;
}

// All sixteen or none: each file is written whole before any takes its name.
int WriteFolder(const FramesRequest& request, const std::vector<host::IndexedImage>& frames) {
  if (::mkdir(request.folder.c_str(), 0777) != 0 && errno != EEXIST) {
    return Failure(host::Quoted(request.folder) + ": " + std::strerror(errno));
  }
  std::vector<host::OutputBytes> files;
  for (size_t k = 0; k < 16; ++k) {
    files.push_back({FramePath(request.folder, static_cast<int>(k) + 1),
                     FramesPng(frames[k], request.choices)});
  }
  std::string error;
  if (!WriteOutputSet(files, request.force, error)) return Failure(error);
  return kExitOk;
}

}  // namespace

int FramesCommand(const std::vector<std::string>& args) {
  Arguments parsed;
  FramesRequest request;
  int exitCode = 0;
  if (!ParseRequest(args, parsed, request, exitCode)) return exitCode;
  std::vector<DataRequest> data;
  if (!request.data.empty()) {
    data.push_back({request.dataKind, ImageNameFrom(request.data, request.output)});
    std::string why;
    if (!ImageNameFits(request.dataKind, data[0].imageName, why)) {
      return UsageError("frames", host::Quoted(request.data) + " cannot name the sheet " +
                                      host::Quoted(data[0].imageName) + ": " + why);
    }
  }
  // Before the work: a folder still to be made holds nothing in the way.
  std::string error;
  for (int k = 1; k <= 16 && !request.folder.empty() && PathExists(request.folder); ++k) {
    if (!MayWrite(FramePath(request.folder, k), request.force, error)) return Failure(error);
  }
  for (const std::string& path : {request.output, request.data}) {
    if (!path.empty() && !MayWrite(path, request.force, error)) return Failure(error);
  }

  PickedRecord picked;
  if (!PickRecord("frames", parsed, picked, exitCode)) return exitCode;
  if (ExtensionOf(request.output) == ".png") {
    EngineFiles files;
    if (!ExportForEngines(picked.record, request.choices, data, files, error)) {
      return Failure(error);
    }
    std::vector<host::OutputBytes> outputs = {{request.output, files.sheet}};
    if (!data.empty()) outputs.push_back({request.data, files.data[0]});
    if (!WriteOutputSet(outputs, request.force, error)) return Failure(error);
    return kExitOk;
  }
  std::vector<host::IndexedImage> frames;
  if (!ChosenFrames(picked.record, request.choices, frames, error)) return Failure(error);
  if (!request.folder.empty()) return WriteFolder(request, frames);
  std::string bytes;
  if (!EncodeGif(frames, kFrameMilliseconds / 10, bytes, error)) {
    return Failure(host::Quoted(request.output) + ": " + error);
  }
  if (!WriteOutputFile(request.output, bytes, request.force, error)) return Failure(error);
  return kExitOk;
}

}  // namespace scftool
