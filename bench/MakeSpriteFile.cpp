// Writes a sprite file for the benchmarks: RECORDS records with a pixel in
// every cell, all named "A" but the one at EMPTY_AT (from 0), whose name is
// empty.   Usage: make_sprite_file OUT RECORDS EMPTY_AT
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "sprite/SpriteRecord.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: make_sprite_file OUT RECORDS EMPTY_AT\n");
    return 2;
  }
  long records = std::atol(argv[2]);
  long emptyAt = std::atol(argv[3]);
  std::FILE* out = std::fopen(argv[1], "wb");
  if (out == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  SpriteRecord sprite{};
  for (int i = 0; i < SpriteCells; ++i) sprite.Pixels[i] = static_cast<int8_t>(1 + i % 15);
  for (long k = 0; k < records; ++k) {
    sprite.Name.Length = k == emptyAt ? 0 : 1;
    sprite.Name.Chars[0] = 'A';
    std::fwrite(&sprite, sizeof sprite, 1, out);
  }
  return std::fclose(out) == 0 ? 0 : 1;
}
