// scftool import of a photograph-sized picture, fitted with diffusion,
// beside its floor: the decode alone. Both run in this process on the same
// file bytes, in turn round by round, so that a slow spell falls on both.
// Usage: import_bench [ROUNDS]   (default 9)
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "PictureCells.h"
#include "PictureFile.h"
#include "tool/PictureMaking.h"

namespace {

constexpr int kWidth = 4000, kHeight = 3000;

// Smooth light and shade with grain, as a photograph has: no two
// neighbouring pixels alike, nothing a compressor can skip.
std::vector<uint32_t> PhotographLike() {
  std::vector<uint32_t> pixels(static_cast<size_t>(kWidth) * kHeight);
  uint32_t seed = 12345;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      seed = seed * 1664525u + 1013904223u;
      double grain = static_cast<double>(seed >> 24) / 255.0 * 24 - 12;
      double light = 0.5 + 0.5 * std::sin(x / 310.0) * std::cos(y / 190.0);
      auto part = [&](double v) {
        return static_cast<uint32_t>(std::clamp(v + grain, 0.0, 255.0));
      };
      pixels[static_cast<size_t>(y) * kWidth + x] =
          part(40 + 180 * light) << 24 | part(90 + 120 * (1 - light) * y / kHeight) << 16 |
          part(60 + 150.0 * x / kWidth) << 8 | 0xFF;
    }
  }
  return pixels;
}

double Milliseconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// One round: the decode alone, or the decode and the cells; its time.
double Round(scftool::PictureKind kind, const std::string& bytes, bool cells) {
  auto start = std::chrono::steady_clock::now();
  host::RgbaImage image;
  std::string error;
  if (!scftool::DecodePicture(kind, bytes, "photo", image, error)) {
    std::fprintf(stderr, "import_bench: %s\n", error.c_str());
    std::exit(1);
  }
  if (cells) {
    scftool::CellChoices choices;
    choices.placement = scftool::Placement::kFit;
    choices.dither = scftool::Dither::kDiffusion;
    int8_t sprite[SpriteCells];
    scftool::ColourMapping mapping;
    if (!scftool::PictureToCells(image.pixels.data(), image.width, image.height, choices, sprite,
                                 mapping, error)) {
      std::fprintf(stderr, "import_bench: %s\n", error.c_str());
      std::exit(1);
    }
  }
  return Milliseconds(std::chrono::steady_clock::now() - start);
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
  std::vector<uint32_t> photo = PhotographLike();
  struct Kind {
    const char* name;
    scftool::PictureKind kind;
    std::string bytes;
  };
  Kind kinds[] = {
      {"JPEG", scftool::PictureKind::kJpeg, tool_testing::JpegOf(kWidth, kHeight, photo, 90)},
      {"PNG", scftool::PictureKind::kPng, tool_testing::PngOf(kWidth, kHeight, photo)}};
  std::printf(
      "import of a %d x %d photograph-like picture, --fit --dither diffusion, median of %d:\n",
      kWidth, kHeight, rounds);
  for (const Kind& k : kinds) {
    std::vector<double> imports, decodes;
    for (int i = 0; i < rounds; ++i) {
      decodes.push_back(Round(k.kind, k.bytes, false));
      imports.push_back(Round(k.kind, k.bytes, true));
    }
    double import = Median(imports), decode = Median(decodes);
    std::printf(
        "  %-4s (%5.1f MB): import %6.1f ms, floor (the decode alone) %6.1f ms, ratio %.2f\n",
        k.name, k.bytes.size() / 1e6, import, decode, import / decode);
  }
  return 0;
}
