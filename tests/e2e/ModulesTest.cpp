// The program's modules: the window display (scfview-window.so), the PNG
// writer (scfview-png.so) and zlib's compression (scfview-compress.so) are
// loaded only by the runs that use them, and only from beside the executable
// or from ../lib/scfview/ next to it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/TestSupport.h"

using namespace testing_support;

namespace {

const std::string kBuildFolder = std::filesystem::path(SCFVIEW_BINARY).parent_path().string();

bool Loaded(const std::vector<std::string>& libraries, const std::string& name) {
  return std::any_of(libraries.begin(), libraries.end(), [&](const std::string& library) {
    return library.substr(library.rfind('/') + 1).rfind(name, 0) == 0;
  });
}

void Copy(const std::string& from, const std::string& to) {
  std::filesystem::create_directories(std::filesystem::path(to).parent_path());
  std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
}

std::string Sample() { return ReadBytes(SCFVIEW_SOURCE_DIR "/examples/test.SCF"); }

}  // namespace

// (The terminal display's runs are in tests/terminal: they need a terminal.)
TEST(Modules, RunsWithoutAWindowLoadNoWindowLibraryAndLibpngOnlyForSnapshots) {
  struct Case {
    const char* what;
    std::vector<std::string> argv;
    std::map<std::string, std::string> env;
    bool png;  // libpng is expected, and with it zlib
  };
  const std::vector<Case> cases = {
      {"--version", {SCFVIEW_BINARY, "--version"}, {}, false},
      {"a headless run", {SCFVIEW_BINARY}, {{"SCFVIEW_DISPLAY", "headless"}}, false},
      {"auto, no terminal, no session", {SCFVIEW_BINARY}, {}, false},
      {"a headless run with snapshots",
       {SCFVIEW_BINARY},
       {{"SCFVIEW_DISPLAY", "headless"}, {"SCFVIEW_SNAPSHOT", "snap"}},
       true},
      {"scftool list", {SCFTOOL_BINARY, "list", "test.SCF"}, {}, true},
  };
  for (const Case& c : cases) {
    TempDir dir;
    WriteBytes(dir / "test.SCF", Sample());
    std::map<std::string, std::string> env = c.env;
    env["SCFVIEW_KEYS"] = "M M esc";
    env["LD_DEBUG"] = "files";
    env["LD_DEBUG_OUTPUT"] = dir / "ld";
    RunResult r = RunProgram(c.argv, dir.path(), env);
    EXPECT_EQ(r.exitCode, 0) << c.what << ": " << r.err;
    std::vector<std::string> libraries = LoadedLibraries(dir / "ld");
    ASSERT_TRUE(Loaded(libraries, "libc.so")) << c.what << ": LD_DEBUG gave nothing";
    EXPECT_EQ(WindowLibraryAmong(libraries), "") << c.what;
    EXPECT_FALSE(Loaded(libraries, "scfview-window.so")) << c.what;
    EXPECT_EQ(Loaded(libraries, "libpng"), c.png) << c.what;
    EXPECT_EQ(Loaded(libraries, "libz.so"), c.png) << c.what;
    EXPECT_FALSE(Loaded(libraries, "scfview-compress.so")) << c.what;
  }
}

// Without a usable window module (missing, broken, or of another build)
// there is no window display: auto goes on to the next display, and asking
// for the window fails as without a display server. A module in the current
// folder is never taken.
TEST(Modules, WithoutTheWindowModuleAutoGoesOnAndTheWindowFails) {
  struct Case {
    const char* what;
    void (*make)(const std::string& module);  // puts something at the module's place, or not
    const char* says;                         // in the standard error line
  };
  const Case cases[] = {
      {"missing", [](const std::string&) {}, "not found as "},
      {"not a shared object",
       [](const std::string& module) { WriteBytes(module, "not an ELF file\n"); }, "cannot load "},
      {"without the display's export",
       [](const std::string& module) { Copy(kBuildFolder + "/scfview-png.so", module); },
       "has no scfview_window_functions"},
      {"from another build",
       [](const std::string& module) { Copy(OTHER_BUILD_WINDOW_MODULE, module); },
       "is from another build of scfview"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    std::string program = dir / "bin/scfview";
    Copy(SCFVIEW_BINARY, program);
    c.make(dir / "bin/scfview-window.so");
    WriteBytes(dir / "test.SCF", Sample());
    // Where a module would be found if the current folder were searched.
    WriteBytes(dir / "scfview-window.so", "a module from the current folder\n");

    RunResult window =
        RunProgram({program}, dir.path(), {{"SCFVIEW_DISPLAY", "window"}, {"DISPLAY", ":0"}});
    EXPECT_EQ(window.exitCode, 1);
    EXPECT_EQ(window.out, "\nGraphics driver failure!\n\n");
    EXPECT_EQ(std::count(window.err.begin(), window.err.end(), '\n'), 1) << window.err;
    EXPECT_EQ(window.err.rfind("scfview: window: ", 0), 0u) << window.err;
    EXPECT_NE(window.err.find(c.says), std::string::npos) << window.err;
    EXPECT_NE(window.err.find(dir / "bin/"), std::string::npos) << window.err;

    RunResult automatic =
        RunProgram({program}, dir.path(), {{"DISPLAY", ":0"}, {"SCFVIEW_KEYS", "M esc"}});
    EXPECT_EQ(automatic.exitCode, 0) << automatic.err;
    EXPECT_EQ(automatic.out, "");
    EXPECT_EQ(automatic.err, "");
  }
}

// Installed as bin/scfview with its modules in lib/scfview/.
TEST(Modules, AnInstalledProgramFindsThemInLibScfview) {
  TempDir dir;
  std::string program = dir / "prefix/bin/scfview";
  Copy(SCFVIEW_BINARY, program);
  for (const char* module : {"scfview-png.so", "scfview-window.so", "scfview-compress.so"}) {
    if (Exists(kBuildFolder + "/" + module)) {
      Copy(kBuildFolder + "/" + module, dir / ("prefix/lib/scfview/" + std::string(module)));
    }
  }
  WriteBytes(dir / "test.SCF", Sample());
  RunResult r = RunProgram({program}, dir.path(),
                           {{"SCFVIEW_DISPLAY", "headless"},
                            {"SCFVIEW_KEYS", "M esc"},
                            {"SCFVIEW_SNAPSHOT", dir / "snap"}});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.err, "");
  for (const char* shot : {"screen-0001.png", "screen-0002.png"}) {
    EXPECT_EQ(ReadBytes(dir / ("snap/" + std::string(shot))).substr(1, 3), "PNG") << shot;
  }
  EXPECT_EQ(ReadBytes(dir / "snap/text.txt"), std::string(25, '\n'));
  if (!Exists(kBuildFolder + "/scfview-window.so")) return;
  // The module is there: the window fails only for want of a display server.
  RunResult window = RunProgram({program}, dir.path(), {{"SCFVIEW_DISPLAY", "window"}});
  EXPECT_EQ(window.exitCode, 1);
  EXPECT_EQ(window.err.find("cannot load"), std::string::npos) << window.err;
  EXPECT_EQ(window.err.rfind("scfview: window: ", 0), 0u) << window.err;
}
