// scftool: makes sprite files from readable sources.
//
//   scftool import ART.txt -o FILE.SCF --name NAME [--force]
//
// ART.txt holds 30 lines of 30 characters, row by row from the top: "." for
// no pixel, 0-9 and A-F for the colours 0 to 15.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/host/Png.h"
#include "sprite/SpriteRecord.h"

namespace {

const char kUsage[] =
    "Usage: scftool import ART.txt -o FILE.SCF --name NAME [--force]\n"
    "  ART.txt: 30 lines of 30 characters, '.' for no pixel, 0-9 A-F for colours 0-15\n";

int UsageError(const std::string& message) {
  std::fprintf(stderr, "scftool: %s\n%s", message.c_str(), kUsage);
  return 2;
}

int Failure(const std::string& message) {
  std::fprintf(stderr, "scftool: %s\n", message.c_str());
  return 1;
}

int ColourOf(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads text art into the record's grid; false with a message naming the
// line and column of the first fault.
bool ReadTextArt(const std::string& path, SpriteRecord& sprite, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = path + ": cannot be read";
    return false;
  }
  std::string line;
  int row = 0;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (row == SpriteSide) {
      if (line.empty()) continue;  // blank lines at the end are fine
      error = path + ":" + std::to_string(row + 1) + ": more than 30 lines";
      return false;
    }
    if (line.size() != SpriteSide) {
      error = path + ":" + std::to_string(row + 1) + ": " + std::to_string(line.size()) +
              " characters, not 30";
      return false;
    }
    for (int column = 0; column < SpriteSide; ++column) {
      char c = line[static_cast<size_t>(column)];
      int colour = c == '.' ? 0 : ColourOf(c);
      if (colour < 0) {
        error = path + ":" + std::to_string(row + 1) + ":" + std::to_string(column + 1) + ": '" +
                std::string(1, c) + "' is not '.', 0-9 or A-F";
        return false;
      }
      sprite.Pixels[CellIndex(column, row)] = static_cast<int8_t>(colour);
    }
    ++row;
  }
  if (row != SpriteSide) {
    error = path + ": " + std::to_string(row) + " lines, not 30";
    return false;
  }
  return true;
}

bool Exists(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0;
}

int Import(const std::vector<std::string>& args) {
  std::string input, output, name;
  bool haveName = false, force = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if ((a == "-o" || a == "--name") && i + 1 >= args.size())
      return UsageError(a + " needs a value");
    if (a == "-o") {
      output = args[++i];
    } else if (a == "--name") {
      name = args[++i];
      haveName = true;
    } else if (a == "--force") {
      force = true;
    } else if (!a.empty() && a[0] == '-') {
      return UsageError("unknown option " + a);
    } else if (input.empty()) {
      input = a;
    } else {
      return UsageError("more than one input: " + a);
    }
  }
  if (input.empty() || output.empty() || !haveName)
    return UsageError("import needs ART, -o and --name");
  if (name.size() > SpriteNameCapacity) return Failure("a name holds at most 40 bytes");
  SpriteRecord sprite;
  std::memset(&sprite, 0, sizeof sprite);
  sprite.Name.Length = static_cast<uint8_t>(name.size());
  std::memcpy(sprite.Name.Chars, name.data(), name.size());
  std::string error;
  if (!ReadTextArt(input, sprite, error)) return Failure(error);
  if (!force && Exists(output)) return Failure(output + " exists; --force replaces it");
  std::string bytes(reinterpret_cast<const char*>(&sprite), sizeof sprite);
  if (!host::WriteFileAtomically(output, bytes, error)) return Failure(error);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty() || args[0] == "--help" || args[0] == "-h") {
    std::fputs(kUsage, args.empty() ? stderr : stdout);
    return args.empty() ? 2 : 0;
  }
  std::string command = args[0];
  args.erase(args.begin());
  if (command == "import") return Import(args);
  return UsageError("unknown command " + command);
}
