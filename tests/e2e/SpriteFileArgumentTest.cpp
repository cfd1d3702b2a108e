// scfview FILE: the machine serves FILE as test.SCF of the current folder.
// Each case: the exit code, what the program reports (naming TEST.SCF) or
// the one line on standard error, and every file left as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/TestSupport.h"

using namespace testing_support;

namespace {

SpriteRecord Striped(const std::string& name, int colour) {
  SpriteRecord s = BlankSprite(name);
  for (int a = 2; a < 28; ++a) SetCell(s, a, 12, static_cast<int8_t>(colour));
  return s;
}

struct Case {
  const char* what;
  // Makes what the case needs in the folder; returns the arguments.
  std::function<std::vector<std::string>(const TempDir& dir)> arrange;
  int exitCode;
  std::string out;
  std::string err;
  int shownColour;  // the colour at the stripe in frame 1, 0 for nothing shown
};

}  // namespace

TEST(SpriteFileArgument, ServesTheFileAsTestScfOrNamesWhatIsWrong) {
  const std::string kNoSprite = "Sprite not found - TEST.SCF | \n";
  const std::vector<Case> cases = {
      {"a relative path",
       [](const TempDir& dir) {
         mkdir((dir / "sprites").c_str(), 0755);
         WriteSpriteFile(dir / "sprites/ship.SCF", {Striped("ship", 12)});
         return std::vector<std::string>{"sprites/ship.SCF"};
       },
       0, "", "", 12},
      {"an absolute path, several records without the empty name",
       [](const TempDir& dir) {
         WriteSpriteFile(dir / "two.SCF", {Striped("a", 12), Striped("b", 13)});
         return std::vector<std::string>{dir / "two.SCF"};
       },
       1, kNoSprite, "", 0},
      {"a path without .SCF, in lower case",
       [](const TempDir& dir) {
         WriteSpriteFile(dir / "flag", {Striped("", 14)});
         return std::vector<std::string>{"flag"};
       },
       0, "", "", 14},
      {"a path that starts with -, after --",
       [](const TempDir& dir) {
         WriteSpriteFile(dir / "-odd.SCF", {Striped("", 10)});
         return std::vector<std::string>{"--", "-odd.SCF"};
       },
       0, "", "", 10},
      {"a missing file", [](const TempDir&) { return std::vector<std::string>{"missing.SCF"}; }, 2,
       "", "scfview: missing.SCF: no such file\n", 0},
      // The machine's argument is a host path: its case counts, as the host's does.
      {"a path in another case than the file's",
       [](const TempDir& dir) {
         WriteSpriteFile(dir / "ship.SCF", {Striped("", 12)});
         return std::vector<std::string>{"SHIP.SCF"};
       },
       2, "", "scfview: SHIP.SCF: no such file\n", 0},
      {"a folder",
       [](const TempDir& dir) {
         mkdir((dir / "sprites").c_str(), 0755);
         return std::vector<std::string>{"sprites"};
       },
       2, "", "scfview: sprites: a folder, not a sprite file\n", 0},
      {"a FIFO",
       [](const TempDir& dir) {
         mkfifo((dir / "pipe.SCF").c_str(), 0644);
         return std::vector<std::string>{"pipe.SCF"};
       },
       2, "", "scfview: pipe.SCF: a FIFO, not a sprite file\n", 0},
      {"two arguments",
       [](const TempDir& dir) {
         WriteSpriteFile(dir / "a.SCF", {Striped("", 12)});
         WriteSpriteFile(dir / "b.SCF", {Striped("", 13)});
         return std::vector<std::string>{"a.SCF", "b.SCF"};
       },
       2, "", "scfview: surplus argument \"b.SCF\"; give at most one sprite file\n", 0},
      {"an unknown option", [](const TempDir&) { return std::vector<std::string>{"-v"}; }, 2, "",
       "scfview: unknown option \"-v\" (see scfview --help)\n", 0},
  };
  for (const Case& c : cases) {
    TempDir dir;
    // The folder's own test.SCF, a sprite of another colour: a served file
    // takes its place, and it is left alone.
    WriteSpriteFile(dir / "test.SCF", {Striped("", 9)});
    std::vector<std::string> argv = c.arrange(dir);
    std::vector<std::pair<std::string, std::string>> before;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
      if (entry.is_regular_file()) before.emplace_back(entry.path(), ReadBytes(entry.path()));
    }
    argv.insert(argv.begin(), SCFVIEW_BINARY);
    RunResult r = RunProgram(argv, dir.path(),
                             {{"SCFVIEW_DISPLAY", "headless"},
                              {"SCFVIEW_KEYS", "esc"},
                              {"SCFVIEW_SNAPSHOT", dir / "snap"}});
    EXPECT_EQ(r.exitCode, c.exitCode) << c.what;
    EXPECT_EQ(r.out, c.out) << c.what;
    EXPECT_EQ(r.err, c.err) << c.what;
    if (c.shownColour != 0) {
      // Frame 1 shows the served sprite's stripe, and nothing of the folder's.
      host::IndexedImage screen = ReadSnapshot(dir / "snap/screen-0001.png");
      std::map<int, int> colours;
      for (int y = 95; y <= 125; ++y) {
        for (int x = 95; x <= 135; ++x) ++colours[PixelAt(screen, x, y)];
      }
      EXPECT_EQ(colours[c.shownColour], 26) << c.what;
      EXPECT_EQ(colours.size(), 2u) << c.what;
    } else if (c.exitCode == 2) {
      EXPECT_FALSE(Exists(dir / "snap")) << c.what << ": something was shown";
    }
    for (const auto& [path, bytes] : before) {
      EXPECT_TRUE(ReadBytes(path) == bytes) << c.what << ": " << path << " changed";
    }
  }
}
