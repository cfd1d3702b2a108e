// A GIF's first frame, through giflib, on a canvas of its logical screen.
#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "PictureDecoders.h"
#include "PictureFile.h"

namespace scftool {
namespace {

struct Source {
  const std::string& bytes;
  size_t at = 0;
};

int ReadFromMemory(GifFileType* gif, GifByteType* out, int length) {
  auto* source = static_cast<Source*>(gif->UserData);
  size_t count =
      std::min(static_cast<size_t>(std::max(length, 0)), source->bytes.size() - source->at);
  std::memcpy(out, source->bytes.data() + source->at, count);
  source->at += count;
  return static_cast<int>(count);
}

struct CloseGif {
  void operator()(GifFileType* gif) const {
    int ignored = 0;
    DGifCloseFile(gif, &ignored);
  }
};

std::string Damaged(int code) {
  const char* why = GifErrorString(code);
  return std::string("a damaged or cut-short GIF file (") +
         (why != nullptr ? why : "giflib failed") + ")";
}

// The transparent index a graphic control extension gives; -1 for none.
int TransparentIndex(const GifByteType* block) {
  if (block == nullptr || block[0] < 4 || (block[1] & 1) == 0) return -1;
  return block[4];
}

// The frame's rows in the order the file holds them (four passes when
// interlaced) onto the canvas, each index its colour, the transparent one
// and the canvas outside the frame clear.
bool DrawFrame(GifFileType* gif, int transparent, host::RgbaImage& image, std::string& reason) {
  const GifImageDesc& frame = gif->Image;
  const ColorMapObject* colours = frame.ColorMap != nullptr ? frame.ColorMap : gif->SColorMap;
  if (colours == nullptr) {
    reason = "a GIF whose first frame has no colour table";
    return false;
  }
  std::vector<GifPixelType> line(static_cast<size_t>(frame.Width));
  static const int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
  int passes = frame.Interlace ? 4 : 1;
  for (int pass = 0; pass < passes; ++pass) {
    int start = frame.Interlace ? kStart[pass] : 0, step = frame.Interlace ? kStep[pass] : 1;
    for (int y = start; y < frame.Height; y += step) {
      if (DGifGetLine(gif, line.data(), frame.Width) != GIF_OK) {
        reason = Damaged(gif->Error);
        return false;
      }
      uint8_t* row =
          &image.pixels[(static_cast<size_t>(frame.Top + y) * image.width + frame.Left) * 4];
      for (int x = 0; x < frame.Width; ++x, row += 4) {
        int index = line[static_cast<size_t>(x)];
        if (index == transparent) continue;
        if (index >= colours->ColorCount) {
          reason = "a GIF whose pixel (" + std::to_string(frame.Left + x) + ", " +
                   std::to_string(frame.Top + y) + ") has colour index " + std::to_string(index) +
                   ", past its table's " + std::to_string(colours->ColorCount);
          return false;
        }
        const GifColorType& c = colours->Colors[index];
        row[0] = c.Red, row[1] = c.Green, row[2] = c.Blue, row[3] = 0xFF;
      }
    }
  }
  return true;
}

}  // namespace

bool DecodeGif(const std::string& bytes, host::RgbaImage& image, std::string& reason) {
  Source source{bytes};
  int code = 0;
  std::unique_ptr<GifFileType, CloseGif> gif(DGifOpen(&source, ReadFromMemory, &code));
  if (gif == nullptr) {
    reason = Damaged(code);
    return false;
  }
  int transparent = -1;
  for (;;) {
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif.get(), &type) != GIF_OK) {
      reason = Damaged(gif->Error);
      return false;
    }
    if (type == TERMINATE_RECORD_TYPE) {
      reason = "a GIF without a frame";
      return false;
    }
    if (type == EXTENSION_RECORD_TYPE) {
      int function = 0;
      GifByteType* block = nullptr;
      if (DGifGetExtension(gif.get(), &function, &block) != GIF_OK) {
        reason = Damaged(gif->Error);
        return false;
      }
      if (function == GRAPHICS_EXT_FUNC_CODE) transparent = TransparentIndex(block);
      while (block != nullptr) {
        if (DGifGetExtensionNext(gif.get(), &block) != GIF_OK) {
          reason = Damaged(gif->Error);
          return false;
        }
      }
      continue;
    }
    if (type != IMAGE_DESC_RECORD_TYPE) continue;
    if (DGifGetImageDesc(gif.get()) != GIF_OK) {
      reason = Damaged(gif->Error);
      return false;
    }
    // The canvas is the logical screen, grown to hold a frame that reaches
    // past it, as browsers show it.
    const GifImageDesc& frame = gif->Image;
    uint64_t width = std::max<uint64_t>(static_cast<uint64_t>(std::max(gif->SWidth, 0)),
                                        static_cast<uint64_t>(frame.Left) + frame.Width);
    uint64_t height = std::max<uint64_t>(static_cast<uint64_t>(std::max(gif->SHeight, 0)),
                                         static_cast<uint64_t>(frame.Top) + frame.Height);
    if (frame.Left < 0 || frame.Top < 0 || frame.Width <= 0 || frame.Height <= 0) {
      reason = "a GIF whose first frame has no pixels";
      return false;
    }
    if (reason = SizeRefusal(width, height); !reason.empty()) return false;
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.pixels.assign(width * height * 4, 0);
    return DrawFrame(gif.get(), transparent, image, reason);
  }
}

}  // namespace scftool
