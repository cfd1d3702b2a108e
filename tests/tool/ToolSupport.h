#pragma once
// Helpers for the scftool tests.
#include <cstdint>
#include <string>
#include <vector>

#include "support/TestSupport.h"

namespace tool_testing {

// scftool with the arguments, in the folder.
testing_support::RunResult RunTool(const std::vector<std::string>& args, const std::string& folder);

// An 8-bit RGBA PNG of the pixels (0xRRGGBBAA each, row by row).
void WriteRgbaPng(const std::string& path, int width, int height,
                  const std::vector<uint32_t>& pixels);

// Any PNG as 0xRRGGBBAA pixels, row by row, through libpng's own reading.
std::vector<uint32_t> ReadRgbaPng(const std::string& path, int& width, int& height);

// The sheet of sixteen frames scftool draws for folder/file, through the
// viewer's own frame building.
host::IndexedImage FrameSheetOf(const std::string& folder, const std::string& file);

// A PNG file put together chunk by chunk (type and data each; the lengths
// and checksums are added), for files no encoder would write.
std::string PngFromChunks(const std::vector<std::pair<std::string, std::string>>& chunks);
// The IHDR chunk's data, and bytes compressed as IDAT holds them, followed
// by that many zero bytes more.
std::string PngHeader(int width, int height, int depth, int colourType);
std::string Compressed(const std::string& bytes, size_t zerosAfter = 0);

// A palette PNG as written by scftool; fails the test if it is not one.
host::IndexedImage ReadPicture(const std::string& path);

// The frames of a GIF, as palette indices, and its loop count extension.
struct GifFrames {
  int width = 0, height = 0;
  std::vector<std::vector<uint8_t>> frames;
  bool loops = false;
};
GifFrames ReadGif(const std::string& path);

// scfview's capture box (95, 95)-(135, 125) in a snapshot, row by row.
std::vector<uint8_t> CaptureBoxOf(const host::IndexedImage& screen);

// The sixteen snapshots of scfview stepping through every frame of
// folder/test.SCF, each's capture box.
std::vector<std::vector<uint8_t>> ViewerFrames(const std::string& folder);

// A sub-picture.
std::vector<uint8_t> Cut(const host::IndexedImage& image, int left, int top, int width, int height);

// Names of the folder's entries.
std::vector<std::string> Entries(const std::string& folder);

}  // namespace tool_testing
