// scftool: makes, inspects and exports the viewer's sprite files, and the
// sixteen frames the viewer builds from them.
#include <cstdio>
#include <string>
#include <vector>

#include "Cli.h"
#include "Commands.h"
#include "platform/host/files/Quoted.h"

namespace {

const char kUsage[] =
    "Usage: scftool COMMAND ...\n"
    "\n"
    "Commands:\n"
    "  list FILE                    the records, and which one scfview loads\n"
    "  export FILE -o OUT.png|.txt  one record as a picture or text art\n"
    "  import IN -o FILE --name N   a picture or text art as a record\n"
    "  frames FILE -o OUT.png|.gif  the sixteen frames scfview shows (or --dir DIR)\n"
    "  paint FILE                   the painter in the browser, FILE saved in place\n"
    "\n"
    "scftool COMMAND --help tells more. Exit codes: 0 done, 1 failed, 2 usage error.\n"
    "Existing files are replaced only with --force (paint saves into its FILE).\n"
    "scftool --version: the version.\n";

struct Command {
  const char* name;
  int (*run)(const std::vector<std::string>&);
  const char* help;
};

const Command kCommands[] = {
    {"list", scftool::ListCommand, scftool::kListHelp},
    {"export", scftool::ExportCommand, scftool::kExportHelp},
    {"import", scftool::ImportCommand, scftool::kImportHelp},
    {"frames", scftool::FramesCommand, scftool::kFramesHelp},
    {"paint", scftool::PaintCommand, scftool::kPaintHelp},
};

bool WantsHelp(const std::vector<std::string>& args) {
  for (const std::string& a : args) {
    if (a == "--") return false;
    if (a == "--help" || a == "-h") return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) {
    std::fputs(kUsage, stderr);
    return scftool::kExitUsage;
  }
  if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    std::fputs(kUsage, stdout);
    return scftool::kExitOk;
  }
  if (args[0] == "--version") {
    std::printf("scftool %s\n", SCFVIEW_VERSION);
    return scftool::kExitOk;
  }
  for (const Command& command : kCommands) {
    if (args[0] != command.name) continue;
    args.erase(args.begin());
    if (WantsHelp(args)) {
      std::fputs(command.help, stdout);
      return scftool::kExitOk;
    }
    return command.run(args);
  }
  std::fprintf(stderr, "scftool: unknown command %s (see scftool --help)\n",
               host::Quoted(args[0]).c_str());
  return scftool::kExitUsage;
}
