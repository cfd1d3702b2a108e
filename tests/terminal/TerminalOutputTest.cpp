// Which output the terminal display chooses from the terminal's answers, and
// the kitty images it sends, read back: scfview on a pretend terminal.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "PtyTerminal.h"
#include "platform/core/Palette.h"
#include "platform/host/displays/PictureScaling.h"
#include "platform/host/pc/Screen.h"
#include "support/TestSupport.h"

using namespace testing_support;
using terminal_testing::PtyTerminal;
using terminal_testing::TimedAnswer;

namespace {

std::string SnapshotPath(const TempDir& dir, int n) {
  char name[32];
  std::snprintf(name, sizeof name, "snap/screen-%04d.png", n);
  return dir / name;
}

enum class Output { Sixel, Kitty, Blocks, None };

const char* NameOf(Output output) {
  switch (output) {
    case Output::Sixel:
      return "sixel";
    case Output::Kitty:
      return "kitty";
    case Output::Blocks:
      return "blocks";
    case Output::None:
      break;
  }
  return "nothing";
}

// What the bytes written show the picture as.
Output OutputIn(const std::string& bytes) {
  if (bytes.find("\x1bP0;1;0q") != std::string::npos) return Output::Sixel;
  if (bytes.find("\x1b_Ga=T") != std::string::npos) return Output::Kitty;
  if (bytes.find("\xE2\x96\x80") != std::string::npos) return Output::Blocks;
  return Output::None;
}

struct DetectionCase {
  const char* name;
  std::map<std::string, std::string> environment;
  std::vector<TimedAnswer> answers;
  Output output;
  bool asks;  // the questions are sent at all
};

void PrintTo(const DetectionCase& c, std::ostream* out) { *out << c.name; }

class Detection : public ::testing::TestWithParam<DetectionCase> {};

const std::string kDa1Sixel = "\x1b[?62;4;22c";
const std::string kDa1Plain = "\x1b[?62;22c";
const std::string kKittyOk = "\x1b_Gi=31;OK\x1b\\";

}  // namespace

TEST_P(Detection, ChoosesTheOutputAndTurnsNoAnswerIntoAKey) {
  const DetectionCase& c = GetParam();
  TempDir dir;
  WriteBytes(dir / "test.SCF", ReadBytes(std::string(SCFVIEW_SOURCE_DIR) + "/examples/test.SCF"));
  std::map<std::string, std::string> env = {{"SCFVIEW_DISPLAY", "terminal"},
                                            {"SCFVIEW_SNAPSHOT", dir / "snap"}};
  for (const auto& [k, v] : c.environment) env[k] = v;
  PtyTerminal terminal(dir.path(), env, 100, 40, 800, 640);
  ASSERT_TRUE(terminal.started());
  terminal.AnswerWith(c.answers);
  ASSERT_TRUE(terminal.PumpUntil([&] { return OutputIn(terminal.output()) != Output::None; }))
      << terminal.output();
  EXPECT_EQ(NameOf(OutputIn(terminal.output())), std::string(NameOf(c.output)));
  EXPECT_EQ(terminal.askedAtMs() >= 0, c.asks);
  // Every answer is in, late ones too; none became a key (each would be a
  // wait of its own, so a snapshot).
  terminal.Pump(500);
  EXPECT_TRUE(Exists(SnapshotPath(dir, 1)));
  EXPECT_FALSE(Exists(SnapshotPath(dir, 2)));
  terminal.Type("M");  // a key still comes through as itself
  ASSERT_TRUE(terminal.PumpUntil([&] { return Exists(SnapshotPath(dir, 2)); }));
  terminal.Type("\x1b");
  EXPECT_EQ(terminal.Wait(), 0);
  EXPECT_FALSE(Exists(SnapshotPath(dir, 3)));
  TempDir headless;
  WriteBytes(headless / "test.SCF", ReadBytes(dir / "test.SCF"));
  RunScfview(headless.path(), "M esc");
  EXPECT_TRUE(ReadBytes(SnapshotPath(dir, 2)) == ReadBytes(SnapshotPath(headless, 2)))
      << "the step shows the next frame";
}

INSTANTIATE_TEST_SUITE_P(
    TerminalOutput, Detection,
    ::testing::Values(
        DetectionCase{"SixelInTheAttributes", {}, {{0, kDa1Sixel}}, Output::Sixel, true},
        DetectionCase{"KittyOk", {}, {{0, kKittyOk + kDa1Plain}}, Output::Kitty, true},
        DetectionCase{"KittyBeforeSixel", {}, {{0, kKittyOk + kDa1Sixel}}, Output::Kitty, true},
        DetectionCase{"PlainAttributes", {}, {{0, kDa1Plain}}, Output::Blocks, true},
        DetectionCase{"NothingWithinTheTimeOut", {}, {}, Output::Blocks, true},
        DetectionCase{"AnswersLate", {}, {{400, kKittyOk + kDa1Sixel}}, Output::Blocks, true},
        // After the time-out, in pieces 50 ms apart: still answers, not keys.
        DetectionCase{"AttributesLateInPieces",
                      {},
                      {{150, "\x1b"}, {200, "[?62;"}, {250, "4c"}},
                      Output::Blocks,
                      true},
        DetectionCase{"SizesLateInPieces",
                      {},
                      {{150, "\x1b[8;40"}, {200, ";100t\x1b"}, {250, "[?62c"}},
                      Output::Blocks,
                      true},
        DetectionCase{"EscapeEscapeInsideAnAnswer",
                      {},
                      {{0, "\x1b_Gi=31;E\x1b\x1b\\" + kDa1Plain}},
                      Output::Blocks,
                      true},
        DetectionCase{"SplitAcrossReads",
                      {},
                      {{0, "\x1b_Gi=3"},
                       {10, "1;O"},
                       {20, "K\x1b"},
                       {30, "\\\x1b[?2;0;1000;1000S\x1b[4;640;"},
                       {40, "800t\x1b[8;40;100t\x1b"},
                       {50, "[?6"},
                       {60, "2;4c"}},
                      Output::Kitty,
                      true},
        DetectionCase{"Garbage",
                      {},
                      {{0,
                        "\x1b[?99999999999c\x1b_Gi=31;ENOTSUPPORTED:MKMK\x1b\\"
                        "\x1bP!|MKMK\x1b\\\x1b]11;rgb:MKMK\x07\x1b[?2;3;0S\x1b[4;;t\x1b[8;24t"
                        "\x1b[" +
                            std::string(100, '1') + "c"}},
                      Output::Blocks,
                      true},
        DetectionCase{"InsideTmux",
                      {{"TMUX", "/tmp/tmux-0/default,1,0"}},
                      {{0, kKittyOk + kDa1Sixel}},
                      Output::Blocks,
                      false},
        DetectionCase{
            "InsideScreen", {{"TERM", "screen-256color"}}, {{0, kDa1Sixel}}, Output::Blocks, false},
        DetectionCase{"BlocksChosen",
                      {{"SCFVIEW_TERMINAL", "blocks"}},
                      {{0, kDa1Sixel}},
                      Output::Blocks,
                      false},
        DetectionCase{"SixelChosen", {{"SCFVIEW_TERMINAL", "sixel"}}, {}, Output::Sixel, true},
        DetectionCase{
            "KittyChosen", {{"SCFVIEW_TERMINAL", "kitty"}}, {{0, kDa1Sixel}}, Output::Kitty, true}),
    [](const ::testing::TestParamInfo<DetectionCase>& info) {
      return std::string(info.param.name);
    });

TEST(TerminalOutput, ASilentTerminalCostsTheTimeOutOnce) {
  TempDir dir;
  WriteBytes(dir / "test.SCF", ReadBytes(std::string(SCFVIEW_SOURCE_DIR) + "/examples/test.SCF"));
  PtyTerminal terminal(dir.path(), {{"SCFVIEW_DISPLAY", "terminal"}}, 100, 40);
  ASSERT_TRUE(terminal.PumpUntil([&] { return OutputIn(terminal.output()) == Output::Blocks; }));
  std::string output = terminal.output();
  // Asked once, and once only: a resize asks nothing.
  EXPECT_EQ(output.find("\x1b[c"), output.rfind("\x1b[c"));
  terminal.Type("\x1b");
  EXPECT_EQ(terminal.Wait(), 0);
}

namespace {

// One kitty image the bytes carry: its keys and its pixels (0xRRGGBB).
struct KittyImage {
  std::map<std::string, std::string> keys;
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
};

std::string Base64Decode(const std::string& text) {
  auto value = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
  };
  std::string out;
  uint32_t group = 0;
  int bits = 0;
  for (char c : text) {
    int v = value(c);
    if (v < 0) continue;
    group = (group << 6) | static_cast<uint32_t>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((group >> bits) & 0xFF);
    }
  }
  return out;
}

// The graphics commands in the bytes but for queries, in order, with their payloads put
// together across chunks; a=T images decoded, zlib-compressed ones or, if not compressed,
// plain ones (those in the other form get no pixels).
std::vector<KittyImage> KittyCommands(const std::string& bytes, bool compressed = true) {
  std::vector<KittyImage> commands;
  std::string payload;
  bool inImage = false;
  for (size_t at = bytes.find("\x1b_G"); at != std::string::npos;
       at = bytes.find("\x1b_G", at + 1)) {
    size_t end = bytes.find("\x1b\\", at);
    if (end == std::string::npos) break;
    std::string body = bytes.substr(at + 3, end - at - 3);
    size_t semicolon = body.find(';');
    std::string control = body.substr(0, semicolon);
    std::map<std::string, std::string> keys;
    for (size_t i = 0; i < control.size();) {
      size_t comma = control.find(',', i);
      if (comma == std::string::npos) comma = control.size();
      std::string pair = control.substr(i, comma - i);
      size_t eq = pair.find('=');
      if (eq != std::string::npos) keys[pair.substr(0, eq)] = pair.substr(eq + 1);
      i = comma + 1;
    }
    if (!inImage && keys["a"] == "q") continue;  // the display's question
    if (!inImage) {
      commands.emplace_back();
      commands.back().keys = keys;
      payload.clear();
    }
    if (semicolon != std::string::npos) payload += body.substr(semicolon + 1);
    KittyImage& image = commands.back();
    inImage = keys.count("m") && keys["m"] == "1";
    if (!inImage && image.keys["a"] == "T") {
      image.width = std::stoi(image.keys["s"]);
      image.height = std::stoi(image.keys["v"]);
      std::string packed = Base64Decode(payload);
      std::vector<uint8_t> rgb(static_cast<size_t>(image.width) * image.height * 3);
      uLongf size = rgb.size();
      bool decoded = false;
      if (!compressed) {
        decoded = image.keys.count("o") == 0 && packed.size() == rgb.size();
        if (decoded) std::copy(packed.begin(), packed.end(), rgb.begin());
      } else {
        decoded = image.keys["o"] == "z" &&
                  uncompress(rgb.data(), &size, reinterpret_cast<const Bytef*>(packed.data()),
                             packed.size()) == Z_OK &&
                  size == rgb.size();
      }
      if (image.keys["f"] != "24" || !decoded) {
        image.width = image.height = 0;
        continue;
      }
      for (size_t i = 0; i < rgb.size(); i += 3) {
        image.pixels.push_back(static_cast<uint32_t>(rgb[i]) << 16 | rgb[i + 1] << 8 | rgb[i + 2]);
      }
    }
  }
  return commands;
}

// Empty when the image is the snapshot scaled by the shared rule.
std::string CompareWithSnapshot(const KittyImage& image, const std::string& snapshotPath) {
  host::IndexedImage snapshot = ReadSnapshot(snapshotPath);
  if (image.width == 0) return "no pixels";
  for (int y = 0; y < image.height; ++y) {
    int sy = host::SourcePixel(y, image.height, host::kScreenHeight);
    for (int x = 0; x < image.width; ++x) {
      int sx = host::SourcePixel(x, image.width, host::kScreenWidth);
      uint32_t want = kDefaultPalette[PixelAt(snapshot, sx, sy)];
      uint32_t got = image.pixels[static_cast<size_t>(y) * image.width + x];
      if (got != want) {
        char line[96];
        std::snprintf(line, sizeof line, "(%d,%d) is %06X, wanted %06X", x, y, got, want);
        return line;
      }
    }
  }
  return "";
}

}  // namespace

TEST(TerminalOutput, KittyImagesAreTheScreenReplacedUnderOneIdAndDeletedAtTheEnd) {
  TempDir dir;
  WriteBytes(dir / "test.SCF", ReadBytes(std::string(SCFVIEW_SOURCE_DIR) + "/examples/test.SCF"));
  // 160 x 48 cells of 8 x 20 pixels: 1280 x 960, the picture's 4:3 exactly.
  PtyTerminal terminal(dir.path(),
                       {{"SCFVIEW_DISPLAY", "terminal"}, {"SCFVIEW_SNAPSHOT", dir / "snap"}}, 160,
                       48, 1280, 960);
  terminal.AnswerWith({{0, kKittyOk + kDa1Plain}});
  ASSERT_TRUE(terminal.PumpUntil([&] { return KittyCommands(terminal.output()).size() >= 1; }));
  terminal.Type("M");
  ASSERT_TRUE(terminal.PumpUntil([&] { return KittyCommands(terminal.output()).size() >= 2; }));
  terminal.Type("\x1b");
  EXPECT_EQ(terminal.Wait(), 0);
  std::vector<KittyImage> commands = KittyCommands(terminal.output());
  ASSERT_EQ(commands.size(), 3u);
  for (int n = 0; n < 2; ++n) {
    const KittyImage& image = commands[static_cast<size_t>(n)];
    EXPECT_EQ(image.keys.at("a"), "T");
    EXPECT_EQ(image.keys.at("i"), commands[0].keys.at("i"));  // the same image, replaced
    EXPECT_EQ(image.width, 1280);
    EXPECT_EQ(image.height, 960);
    EXPECT_EQ(CompareWithSnapshot(image, SnapshotPath(dir, n + 1)), "") << "image " << n + 1;
  }
  const KittyImage& last = commands[2];
  EXPECT_EQ(last.keys.at("a"), "d");
  EXPECT_EQ(last.keys.at("d"), "I");  // the image and its data
  EXPECT_EQ(last.keys.at("i"), commands[0].keys.at("i"));
  // Then the main screen back.
  EXPECT_NE(terminal.output().find("\x1b[?1049l", terminal.output().rfind("\x1b_G")),
            std::string::npos);
}

// zlib (through the module scfview-compress.so) is loaded for kitty
// pictures only.
TEST(TerminalOutput, OnlyKittyPicturesLoadZlib) {
  struct Case {
    const char* terminal;
    Output output;
  };
  for (Case c : {Case{"blocks", Output::Blocks}, Case{"sixel", Output::Sixel},
                 Case{"kitty", Output::Kitty}}) {
    SCOPED_TRACE(c.terminal);
    TempDir dir;
    WriteBytes(dir / "test.SCF", ReadBytes(std::string(SCFVIEW_SOURCE_DIR) + "/examples/test.SCF"));
    PtyTerminal terminal(dir.path(),
                         {{"SCFVIEW_DISPLAY", "terminal"},
                          {"SCFVIEW_TERMINAL", c.terminal},
                          {"LD_DEBUG", "files"},
                          {"LD_DEBUG_OUTPUT", dir / "ld"}},
                         160, 48, 1280, 960);
    terminal.AnswerWith({{0, kDa1Plain}});
    ASSERT_TRUE(terminal.PumpUntil([&] { return OutputIn(terminal.output()) == c.output; }));
    terminal.Type("\x1b");
    EXPECT_EQ(terminal.Wait(), 0);
    std::vector<std::string> libraries = LoadedLibraries(dir / "ld");
    auto loaded = [&](const std::string& name) {
      return std::any_of(libraries.begin(), libraries.end(), [&](const std::string& library) {
        return library.substr(library.rfind('/') + 1).rfind(name, 0) == 0;
      });
    };
    ASSERT_TRUE(loaded("libc.so")) << "LD_DEBUG gave nothing";
    bool kitty = c.output == Output::Kitty;
    EXPECT_EQ(loaded("libz.so"), kitty);
    EXPECT_EQ(loaded("scfview-compress.so"), kitty);
  }
}

// Without the module the kitty pictures are the same pixels, uncompressed,
// and the display says so once.
TEST(TerminalOutput, WithoutTheCompressionModuleKittyPicturesGoUncompressed) {
  TempDir dir;
  WriteBytes(dir / "test.SCF", ReadBytes(std::string(SCFVIEW_SOURCE_DIR) + "/examples/test.SCF"));
  // The program with the PNG module for its snapshots, but not that one.
  const std::string build =
      std::string(SCFVIEW_BINARY).substr(0, std::string(SCFVIEW_BINARY).rfind('/'));
  mkdir((dir / "bin").c_str(), 0755);
  WriteBytes(dir / "bin/scfview-png.so", ReadBytes(build + "/scfview-png.so"));
  WriteBytes(dir / "bin/scfview", ReadBytes(SCFVIEW_BINARY));
  chmod((dir / "bin/scfview").c_str(), 0755);
  PtyTerminal terminal(dir.path(),
                       {{"SCFVIEW_DISPLAY", "terminal"}, {"SCFVIEW_SNAPSHOT", dir / "snap"}}, 160,
                       48, 1280, 960, dir / "bin/scfview");
  terminal.AnswerWith({{0, kKittyOk + kDa1Plain}});
  // Images whose last chunk has come (cheaper than decoding megabytes each time).
  auto images = [&] {
    size_t count = 0;
    for (size_t at = terminal.output().find("m=0;"); at != std::string::npos;
         at = terminal.output().find("m=0;", at + 1)) {
      ++count;
    }
    return count;
  };
  ASSERT_TRUE(terminal.PumpUntil([&] { return images() >= 1; }));
  terminal.Type("M");
  ASSERT_TRUE(terminal.PumpUntil([&] { return images() >= 2; }));
  terminal.Type("\x1b");
  EXPECT_EQ(terminal.Wait(), 0);
  std::vector<KittyImage> commands = KittyCommands(terminal.output(), false);
  ASSERT_EQ(commands.size(), 3u);
  for (int n = 0; n < 2; ++n) {
    EXPECT_EQ(CompareWithSnapshot(commands[static_cast<size_t>(n)], SnapshotPath(dir, n + 1)), "")
        << "image " << n + 1;
  }
  EXPECT_EQ(commands[2].keys.at("a"), "d");
  const std::string& out = terminal.output();
  const std::string said = "scfview: terminal: kitty pictures sent uncompressed: cannot load ";
  size_t at = out.find(said);
  ASSERT_NE(at, std::string::npos) << "not said";
  EXPECT_EQ(out.find(said, at + 1), std::string::npos) << "said twice";
  EXPECT_NE(out.find("scfview-compress.so: not found as ", at), std::string::npos);
}

TEST(TerminalOutput, ADumbTerminalGetsNoTerminalDisplay) {
  for (const char* term : {"dumb", ""}) {
    TempDir dir;
    WriteBytes(dir / "test.SCF", ReadBytes(std::string(SCFVIEW_SOURCE_DIR) + "/examples/test.SCF"));
    {
      PtyTerminal terminal(dir.path(), {{"SCFVIEW_DISPLAY", "terminal"}, {"TERM", term}}, 80, 24);
      EXPECT_EQ(terminal.Wait(), 1) << term;
      EXPECT_NE(terminal.output().find("scfview: terminal: "), std::string::npos) << term;
      EXPECT_NE(terminal.output().find("Graphics driver failure!"), std::string::npos) << term;
      EXPECT_EQ(terminal.output().find("\x1b["), std::string::npos) << term;
    }
    {
      // auto: headless, so out of keys at once.
      PtyTerminal terminal(dir.path(), {{"TERM", term}}, 80, 24);
      EXPECT_EQ(terminal.Wait(), 255) << term;
      EXPECT_EQ(terminal.output().find("\x1b["), std::string::npos) << term;
    }
  }
}

namespace {

// The first image's size in the bytes: a sixel's raster, a kitty image's
// s and v keys.
struct ImageSize {
  int width = 0, height = 0;
};

ImageSize FirstImageSize(const std::string& bytes) {
  ImageSize size;
  size_t sixel = bytes.find("\x1bP0;1;0q\"1;1;");
  if (sixel != std::string::npos) {
    std::sscanf(bytes.c_str() + sixel + 13, "%d;%d", &size.width, &size.height);
    return size;
  }
  std::vector<KittyImage> images = KittyCommands(bytes);
  if (!images.empty()) size = {images[0].width, images[0].height};
  return size;
}

// A terminal that lies about its sizes: the system's size (cells, pixels)
// and the answers.
struct LyingCase {
  const char* name;
  int columns, rows, width, height;
  std::string answers;
  const char* output;  // SCFVIEW_TERMINAL
  Output shown;
  ImageSize image;  // 0 x 0 for blocks
};

void PrintTo(const LyingCase& c, std::ostream* out) { *out << c.name; }

class LyingTerminal : public ::testing::TestWithParam<LyingCase> {};

#if defined(__SANITIZE_ADDRESS__)
constexpr long kMostKilobytes = 1536 * 1024;  // the sanitizer's shadow and quarantine
#else
constexpr long kMostKilobytes = 400 * 1024;
#endif

}  // namespace

TEST_P(LyingTerminal, GetsABoundedPictureAndNeverAnEnd) {
  const LyingCase& c = GetParam();
  TempDir dir;
  WriteBytes(dir / "test.SCF", ReadBytes(std::string(SCFVIEW_SOURCE_DIR) + "/examples/test.SCF"));
  PtyTerminal terminal(dir.path(),
                       {{"SCFVIEW_DISPLAY", "terminal"},
                        {"SCFVIEW_TERMINAL", c.output},
                        {"SCFVIEW_SNAPSHOT", dir / "snap"}},
                       c.columns, c.rows, c.width, c.height);
  ASSERT_TRUE(terminal.started());
  terminal.AnswerWith({{0, c.answers}});
  // A kitty image is read once all of its chunks are in.
  ASSERT_TRUE(terminal.PumpUntil([&] {
    Output shown = OutputIn(terminal.output());
    return shown == Output::Blocks ||
           (shown != Output::None && FirstImageSize(terminal.output()).width > 0);
  })) << terminal.output().substr(0, 400);
  EXPECT_EQ(NameOf(OutputIn(terminal.output())), std::string(NameOf(c.shown)));
  ImageSize image = FirstImageSize(terminal.output());
  EXPECT_EQ(image.width, c.image.width);
  EXPECT_EQ(image.height, c.image.height);
  terminal.Type("M");
  ASSERT_TRUE(terminal.PumpUntil([&] { return Exists(SnapshotPath(dir, 2)); }));
  terminal.Type("\x1b");
  EXPECT_EQ(terminal.Wait(), 0);
  EXPECT_FALSE(Exists(SnapshotPath(dir, 3)));
  EXPECT_LT(terminal.peakKilobytes(), kMostKilobytes);
}

namespace {

const std::string kKittyAndPlain = kKittyOk + kDa1Plain;

}  // namespace

INSTANTIATE_TEST_SUITE_P(
    TerminalOutput, LyingTerminal,
    ::testing::Values(
        // One cell of 99,999 x 99,999 pixels: a cell of at most 64 x 128.
        LyingCase{"OneHugeCell",
                  1,
                  1,
                  0,
                  0,
                  "\x1b[4;99999;99999t\x1b[8;1;1t" + kKittyAndPlain,
                  "auto",
                  Output::Kitty,
                  {64, 48}},
        LyingCase{"HugeCellsAnswered",
                  200,
                  60,
                  0,
                  0,
                  "\x1b[6;400;400t" + kDa1Sixel,
                  "auto",
                  Output::Sixel,
                  {4096, 3072}},
        LyingCase{"HugeSystemPixels",
                  100,
                  40,
                  65535,
                  65535,
                  kKittyAndPlain,
                  "auto",
                  Output::Kitty,
                  {4096, 3072}},
        // No limit answered on 10,000 x 10,000 cells.
        LyingCase{"TenThousandCells",
                  10000,
                  10000,
                  0,
                  0,
                  "\x1b[?2;3;0S" + kDa1Sixel,
                  "auto",
                  Output::Sixel,
                  {4096, 3072}},
        LyingCase{"AbsurdSixelLimit",
                  100,
                  40,
                  800,
                  640,
                  "\x1b[?2;0;99999;99999S" + kDa1Sixel,
                  "auto",
                  Output::Sixel,
                  {800, 600}},
        // 30,000 columns of 99,999 pixels: a product past any int.
        LyingCase{"OverflowingWidth",
                  30000,
                  100,
                  0,
                  0,
                  "\x1b[4;99999;99999t\x1b[8;1;1t" + kDa1Sixel,
                  "auto",
                  Output::Sixel,
                  {4096, 3072}},
        LyingCase{"ZeroCells",
                  100,
                  40,
                  0,
                  0,
                  "\x1b[6;0;0t\x1b[4;0;0t\x1b[8;0;0t" + kDa1Sixel,
                  "auto",
                  Output::Sixel,
                  {800, 600}},
        LyingCase{
            "AbsurdCountsInBlocks", 10000, 10000, 0, 0, "", "blocks", Output::Blocks, {0, 0}}),
    [](const ::testing::TestParamInfo<LyingCase>& info) { return std::string(info.param.name); });

// After a resize the sizes are asked again, and the picture is sized from
// the cell the terminal answers, not from the window's pixels.
TEST(TerminalOutput, AResizeAsksTheSizesAgain) {
  TempDir dir;
  WriteBytes(dir / "test.SCF", ReadBytes(std::string(SCFVIEW_SOURCE_DIR) + "/examples/test.SCF"));
  PtyTerminal terminal(dir.path(),
                       {{"SCFVIEW_DISPLAY", "terminal"}, {"SCFVIEW_SNAPSHOT", dir / "snap"}}, 100,
                       40, 800, 640);
  terminal.AnswerWith({{0, kDa1Sixel}});
  ASSERT_TRUE(terminal.PumpUntil([&] { return OutputIn(terminal.output()) == Output::Sixel; }));
  terminal.Pump(200);
  size_t before = terminal.output().size();
  // xterm's window of 25 lines of 19 pixels, told with its border.
  terminal.Resize(106, 25, 641, 481);
  auto asked = [&] { return terminal.output().find("\x1b[16t", before) != std::string::npos; };
  ASSERT_TRUE(terminal.PumpUntil(asked));
  EXPECT_NE(terminal.output().find("\x1b[c", before), std::string::npos);
  // The answers in pieces: none is a key.
  terminal.Type("\x1b[6;19;");
  terminal.Pump(50);
  terminal.Type("6t\x1b");
  terminal.Pump(50);
  terminal.Type("[?62;4c");
  auto redrawn = [&] {
    return terminal.output().find("\x1bP0;1;0q", terminal.output().find("\x1b[16t", before)) !=
           std::string::npos;
  };
  ASSERT_TRUE(terminal.PumpUntil(redrawn));
  ImageSize image = FirstImageSize(terminal.output().substr(terminal.output().rfind("\x1b[16t")));
  EXPECT_EQ(image.width, 608);   // 24 lines of 19 above the last at 4:3
  EXPECT_EQ(image.height, 456);  // not 481 less a line
  terminal.Pump(200);
  EXPECT_FALSE(Exists(SnapshotPath(dir, 2)));
  terminal.Type("\x1b");
  EXPECT_EQ(terminal.Wait(), 0);
  EXPECT_FALSE(Exists(SnapshotPath(dir, 2)));
}
