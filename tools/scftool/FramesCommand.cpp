// scftool frames: the sixteen frames scfview builds, as a sheet, a GIF or
// sixteen PNG files.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "Cli.h"
#include "Commands.h"
#include "Gif.h"
#include "HostedSystem.h"
#include "Output.h"
#include "Pictures.h"
#include "platform/host/files/Quoted.h"

namespace scftool {

const char kFramesHelp[] =
    "Usage: scftool frames FILE -o OUT.png [--record N | --name NAME] [--scale K]\n"
    "                      [--aspect 4:3|square] [--force]\n"
    "       scftool frames FILE -o OUT.gif ...\n"
    "       scftool frames FILE --dir DIR ...\n"
    "\n"
    "The sixteen frames of the record exactly as scfview builds and shows them\n"
    "(the same code draws them), each the 41 x 31 capture box:\n"
    "  -o OUT.png  a sheet of 4 x 4 frames in frame order, row by row (164 x 124)\n"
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
    "  --force      replace the output files if they exist\n";

namespace {

constexpr int kSheetColumns = 4;
constexpr int kGifDelay = 20;  // centiseconds

// The frames, scaled as they are shown, four to a row.
host::IndexedImage Sheet(const std::vector<host::IndexedImage>& frames) {
  const host::IndexedImage& first = frames[0];
  host::IndexedImage sheet;
  sheet.width = first.width * kSheetColumns;
  sheet.height = first.height * (16 / kSheetColumns);
  sheet.pixels.assign(static_cast<size_t>(sheet.width) * sheet.height, 0);
  for (int k = 0; k < 16; ++k) {
    int left = (k % kSheetColumns) * first.width;
    int top = (k / kSheetColumns) * first.height;
    const host::IndexedImage& frame = frames[static_cast<size_t>(k)];
    for (int y = 0; y < frame.height; ++y) {
      for (int x = 0; x < frame.width; ++x) {
        sheet.pixels[static_cast<size_t>(top + y) * sheet.width + left + x] =
            frame.pixels[static_cast<size_t>(y) * frame.width + x];
      }
    }
  }
  return sheet;
}

std::string FrameFileName(const std::string& folder, int k) {
  char name[32];
  std::snprintf(name, sizeof name, "/frame-%02d.png", k);
  return folder + name;
}

// All sixteen or none: each file is written whole before any takes its name.
int WriteFolder(const std::string& folder, const std::vector<host::IndexedImage>& frames,
                bool force) {
  std::vector<host::OutputBytes> files(16);
  for (int k = 0; k < 16; ++k) {
    host::OutputBytes& file = files[static_cast<size_t>(k)];
    file.path = FrameFileName(folder, k + 1);
    if (!host::EncodePalettePng(frames[static_cast<size_t>(k)], false, file.bytes)) {
      return Failure(host::Quoted(file.path) + ": the PNG could not be encoded");
    }
  }
  std::string error;
  if (!WriteOutputSet(files, force, error)) return Failure(error);
  return kExitOk;
}

}  // namespace

int FramesCommand(const std::vector<std::string>& args) {
  Arguments parsed;
  std::string error;
  if (!ParseArguments(args, {"-o", "--dir", "--record", "--name", "--scale", "--aspect"},
                      {"--force"}, parsed, error)) {
    return UsageError("frames", error);
  }
  if (parsed.positional.size() != 1) return UsageError("frames", "give one sprite file");
  if (parsed.Has("-o") == parsed.Has("--dir")) {
    return UsageError("frames", "give either -o OUT.png, -o OUT.gif or --dir DIR");
  }
  std::string output = parsed.Has("-o") ? parsed.values["-o"] : "";
  std::string kind = ExtensionOf(output);
  if (!output.empty() && kind != ".png" && kind != ".gif") {
    return UsageError("frames", "OUT must end in .png or .gif");
  }
  int scale = 1;
  if (parsed.Has("--scale") && !ParseNumber(parsed.values["--scale"], 1, 32, scale)) {
    return UsageError("frames", "--scale takes a whole number from 1 to 32");
  }
  bool square = true;
  if (parsed.Has("--aspect")) {
    const std::string& aspect = parsed.values["--aspect"];
    if (aspect != "4:3" && aspect != "square") {
      return UsageError("frames", "--aspect takes 4:3 or square");
    }
    square = aspect == "square";
  }
  bool force = parsed.Has("--force");
  std::string folder = parsed.Has("--dir") ? parsed.values["--dir"] : "";
  // Before the work: a folder still to be made holds nothing in the way.
  for (int k = 1; k <= 16 && !folder.empty() && PathExists(folder); ++k) {
    if (!MayWrite(FrameFileName(folder, k), force, error)) return Failure(error);
  }
  if (!output.empty() && !MayWrite(output, force, error)) return Failure(error);

  PickedRecord picked;
  int exitCode = 0;
  if (!PickRecord("frames", parsed, picked, exitCode)) return exitCode;
  FrameSet set = BuildFrameSet(picked.record);
  if (!set.built) return Failure(set.message);
  std::vector<host::IndexedImage> frames;
  for (const host::IndexedImage& frame : set.frames) {
    frames.push_back(ScaledAsShown(frame, scale, square));
  }

  if (!folder.empty()) {
    if (::mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) {
      return Failure(host::Quoted(folder) + ": " + std::strerror(errno));
    }
    return WriteFolder(folder, frames, force);
  }
  std::string bytes;
  if (kind == ".gif") {
    if (!EncodeGif(frames, kGifDelay, bytes, error)) {
      return Failure(host::Quoted(output) + ": " + error);
    }
  } else if (!host::EncodePalettePng(Sheet(frames), false, bytes)) {
    return Failure(host::Quoted(output) + ": the PNG could not be encoded");
  }
  if (!WriteOutputFile(output, bytes, force, error)) return Failure(error);
  return kExitOk;
}

}  // namespace scftool
