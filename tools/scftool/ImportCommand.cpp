// scftool import: a PNG or text art as a sprite record.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "Cli.h"
#include "Commands.h"
#include "Output.h"
#include "Pictures.h"
#include "SpriteFile.h"
#include "TextArt.h"
#include "platform/host/files/Quoted.h"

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
    "  --append  add the record to FILE (created if missing), under a lock, so\n"
    "            that runs at the same time each add theirs\n"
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
    if (ExtensionOf(input) == ".png")
      return Failure(host::Quoted(input) + ": not a PNG file"), false;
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
  if (strict)
    return Failure(host::Quoted(input) + ": " + where + "); --strict refuses them"), false;
  std::string became =
      mapping.firstColour < 0 ? "no pixel" : "colour " + std::to_string(mapping.firstColour);
  Note(host::Quoted(input) + ": " + where + ", became " + became +
       "); each is the nearest colour now");
  return true;
}

// Another run that replaces the file between its open and its lock sends
// this one round again, to the new file; past this many rounds it gives up.
constexpr int kAppendRounds = 50;
// How long another program may hold the lock before this one gives up.
constexpr int kLockWaitMilliseconds = 10000;

bool LockExclusively(int fd) {
  for (int waited = 0; waited < kLockWaitMilliseconds; ++waited) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno != EWOULDBLOCK && errno != EINTR) return false;
    usleep(1000);
  }
  errno = EWOULDBLOCK;
  return false;
}

// Adds the record at the end of the file (made if missing). The file is
// locked from its read to the rename that replaces it, so that runs at the
// same time each add their record, in some order; a run that waited finds
// the file replaced and reads the new one.
int AppendRecord(const std::string& output, const SpriteRecord& record) {
  std::string error;
  for (int round = 0; round < kAppendRounds; ++round) {
    int fd = ::open(output.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
      // Made only where nothing is yet; a file made meanwhile by another run
      // is added to in the next round.
      host::OutputResult made = host::WriteOutputFile(output, RecordBytes(record), false, error);
      if (made == host::OutputResult::kWritten) return kExitOk;
      if (made == host::OutputResult::kFailed) return Failure(error);
      continue;
    }
    if (fd < 0) {
      if (errno == ELOOP && !MayWrite(output, true, error)) return Failure(error);
      return Failure(host::Quoted(output) + ": " + std::strerror(errno));
    }
    struct stat held {
    }, there{};
    if (fstat(fd, &held) != 0 || !S_ISREG(held.st_mode)) {
      ::close(fd);
      return MayWrite(output, true, error) ? Failure(host::Quoted(output) + ": not a regular file")
                                           : Failure(error);
    }
    if (!LockExclusively(fd)) {
      std::string why =
          errno == EWOULDBLOCK ? "another program holds its lock" : std::strerror(errno);
      ::close(fd);
      return Failure(host::Quoted(output) + ": " + why + "; nothing appended");
    }
    if (lstat(output.c_str(), &there) != 0 || there.st_dev != held.st_dev ||
        there.st_ino != held.st_ino) {
      ::close(fd);  // replaced while this run waited: the next round reads the new one
      continue;
    }
    // Copied to the new file a block at a time: a file of any size is added to.
    SpriteFileReader file;
    bool ok = file.Use(fd, output, error);
    if (ok && file.leftoverBytes() != 0) {
      error = host::Quoted(output) + ": " + std::to_string(file.totalBytes()) +
              " bytes, not a whole number of 941-byte records; nothing appended";
      ok = false;
    }
    if (ok) {
      ok = WriteOutputSet({{output, RecordBytes(record), fd, file.totalBytes()}}, true, error);
    }
    ::close(fd);  // the lock goes only now, after the rename
    return ok ? kExitOk : Failure(error);
  }
  return Failure(host::Quoted(output) +
                 " was replaced by other runs every time this one was about to add its record; "
                 "nothing appended");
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
  if (!MayWrite(output, append || force, error)) return Failure(error);

  SpriteRecord record = BlankRecord(name);
  if (!ReadSource(input, parsed.Has("--strict"), record)) return kExitFailure;
  if (append) return AppendRecord(output, record);
  if (force) return ReplaceWithRecord(output, record);
  if (!WriteOutputFile(output, RecordBytes(record), false, error)) return Failure(error);
  return kExitOk;
}

}  // namespace scftool
