// The work that costs, call by call, beside the floor it is measured
// against: a plain loop that writes the same pixels into the same screen.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "PlainFrames.h"
#include "app/Globals.h"
#include "app/Program.h"
#include "platform/Graph.h"
#include "platform/host/displays/headless/HeadlessDisplay.h"
#include "platform/host/pc/MachineState.h"
#include "render/DrawRotatedSprite.h"
#include "sprite/LoadSprite.h"

namespace {

// A sprite with a colour in every one of its 900 cells.
SpriteRecord FullSprite() {
  SpriteRecord sprite{};
  for (int i = 0; i < SpriteCells; ++i) sprite.Pixels[i] = static_cast<int8_t>(1 + i % 15);
  return sprite;
}

std::string RecordBytes(const SpriteRecord& sprite) {
  return std::string(reinterpret_cast<const char*>(&sprite), sizeof sprite);
}

void WriteFile(const std::string& path, const std::string& bytes) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
    std::perror(path.c_str());
    std::abort();
  }
  ::close(fd);
}

char g_folder[] = "/tmp/scfview-bench-XXXXXX";

void RemoveFolder() {
  ::unlink("test.SCF");
  ::rmdir(g_folder);
}

// The machine in the 640 x 350 mode, in a folder of its own that holds the
// sprite files; once per process.
void BootGraphics() {
  host::BootMachine(host::Settings{}, host::MakeHeadlessDisplay());
  RegisterBGIDriver(EgaVgaDriverImage);
  int16_t driver = VGA, mode = VGAMed;
  InitGraph(driver, mode, Str(""));
}

void SetUpMachine() {
  static bool done = false;
  if (done) return;
  done = true;
  if (::mkdtemp(g_folder) == nullptr || ::chdir(g_folder) != 0) std::abort();
  std::atexit(RemoveFolder);
  WriteFile("test.SCF", RecordBytes(FullSprite()));
  BootGraphics();
}

struct Pixel {
  int16_t x, y;
  uint8_t color;
};

// Where the frames' pixels land: the renderer's own sums, done once.
std::vector<Pixel> FramePixels(int frames) {
  SpriteRecord sprite = FullSprite();
  std::vector<Pixel> pixels;
  for (int k = 0; k < frames; ++k) {
    double rad = kFrames[k].angle * DegToRad;
    for (int a = 0; a < SpriteSide; ++a) {
      for (int b = 0; b < SpriteSide; ++b) {
        double xr = a * std::cos(rad) + b * std::sin(rad);
        double yr = b * std::cos(rad) - a * std::sin(rad);
        pixels.push_back({static_cast<int16_t>(kFrames[k].x + RoundHalfAway(xr)),
                          static_cast<int16_t>(kFrames[k].y + RoundHalfAway(yr * YScale)),
                          static_cast<uint8_t>(sprite.Pixels[CellIndex(a, b)] & 15)});
      }
    }
  }
  return pixels;
}

void WritePixels(benchmark::State& state, int frames) {
  SetUpMachine();
  std::vector<Pixel> pixels = FramePixels(frames);
  auto& screen = host::TheMachine().graphics.pixels;
  for (auto _ : state) {
    for (const Pixel& p : pixels) screen[p.y][p.x] = p.color;
    benchmark::ClobberMemory();
  }
  state.counters["pixels"] = static_cast<double>(pixels.size());
}

void BM_Floor_Write900Pixels(benchmark::State& state) { WritePixels(state, 1); }
void BM_Floor_Write14400Pixels(benchmark::State& state) { WritePixels(state, 16); }

void BM_DrawRotatedSprite(benchmark::State& state) {
  SetUpMachine();
  SpriteRecord sprite = FullSprite();
  const Placement& frame = kFrames[state.range(0)];
  for (auto _ : state) {
    DrawRotatedSprite(sprite, frame.angle, frame.x, frame.y);
    benchmark::ClobberMemory();
  }
  state.SetLabel("angle " + std::to_string(frame.angle));
}

// Loading test.SCF (one record), the sixteen draws, captures and XOR blanks.
// The frames' heap blocks go with the machine, which is booted again, out of
// the timing, every 256 calls.
void BM_BuildFrames(benchmark::State& state) {
  SetUpMachine();
  int calls = 0;
  for (auto _ : state) {
    BuildFrames();
    if (++calls % 256 == 0) {
      state.PauseTiming();
      BootGraphics();
      state.ResumeTiming();
    }
  }
}

// The floor for it: what the program asks for, as plain loops over a flat
// 640 x 350 array (PlainFrames.h).
void BM_Floor_BuildFramesPlain(benchmark::State& state) {
  SetUpMachine();
  static PlainFrames built;
  for (auto _ : state) {
    if (!BuildFramesPlain("test.SCF", built)) std::abort();
    benchmark::ClobberMemory();
  }
}

// A file of `records` records, all named "A" except the one at `emptyAt`.
void WriteNamedFile(const char* name, int records, int emptyAt) {
  SpriteRecord named = FullSprite();
  named.Name.Length = 1;
  named.Name.Chars[0] = 'A';
  std::string one = RecordBytes(named);
  std::string bytes;
  bytes.reserve(one.size() * static_cast<size_t>(records));
  for (int k = 0; k < records; ++k) bytes += one;
  bytes[static_cast<size_t>(emptyAt) * one.size()] = 0;
  WriteFile(name, bytes);
}

// 100,000 records. "last": the empty name is the last record, matched by the
// first comparison after the count (n reads). "second to last": the search
// reads the file again up to it (2n - 1 reads), the loader's worst case.
void BM_LoadSprite100000(benchmark::State& state) {
  SetUpMachine();
  constexpr int kRecords = 100000;
  bool last = state.range(0) == 0;
  const char* name = last ? "last.SCF" : "second.SCF";
  WriteNamedFile(name, kRecords, last ? kRecords - 1 : kRecords - 2);
  SpriteRecord sprite;
  for (auto _ : state) {
    LoadSprite(Str(name), Str(""), sprite);
    benchmark::DoNotOptimize(sprite);
  }
  state.SetLabel(last ? "match last" : "match second to last");
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(sizeof sprite) * kRecords *
                          (last ? 1 : 2));
  ::unlink(name);
}

// Its floor: the same file's bytes read with read(2) 64 KiB at a time, once
// ("last") or twice ("second to last"), as many bytes as the loader reads.
void BM_Floor_ReadRecords100000(benchmark::State& state) {
  SetUpMachine();
  constexpr int kRecords = 100000;
  bool last = state.range(0) == 0;
  WriteNamedFile("floor.SCF", kRecords, kRecords - 1);
  static char block[64 * 1024];
  for (auto _ : state) {
    for (int pass = 0; pass < (last ? 1 : 2); ++pass) {
      int fd = ::open("floor.SCF", O_RDONLY);
      if (fd < 0) std::abort();
      while (::read(fd, block, sizeof block) > 0) {
      }
      ::close(fd);
    }
    benchmark::ClobberMemory();
  }
  state.SetLabel(last ? "once" : "twice");
  ::unlink("floor.SCF");
}

}  // namespace

BENCHMARK(BM_Floor_Write900Pixels);
BENCHMARK(BM_DrawRotatedSprite)->Arg(0)->Arg(2)->Arg(15);
BENCHMARK(BM_Floor_Write14400Pixels);
BENCHMARK(BM_BuildFrames);
BENCHMARK(BM_Floor_BuildFramesPlain);
BENCHMARK(BM_LoadSprite100000)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Floor_ReadRecords100000)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
