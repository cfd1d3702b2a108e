/*
 * Encodes equal-sized palette pictures as a looping GIF in memory, through giflib. EncodeGif opens
 * an encoder that writes into the caller's string, then puts the screen with the shared palette,
 * the loop extension and the frames, in the order the format stores them. A failed step skips the
 * rest, but once the encoder is open it is closed and the palette freed either way.
 */
#include "Gif.h"

#include <gif_lib.h>

#include "platform/core/Palette.h"

namespace scftool {
namespace {

// giflib calls this for each piece of output; UserData is the string given to EGifOpen, and
// returning less than length would count as a failed write.
int AppendToString(GifFileType* gif, const GifByteType* data, int length) {
  static_cast<std::string*>(gif->UserData)
      ->append(reinterpret_cast<const char*>(data), static_cast<size_t>(length));
  return length;
}

bool PutLoopExtension(GifFileType* gif) {
  static const char kApplication[] = "NETSCAPE2.0";
  static const GifByteType kLoopForEver[3] = {1, 0, 0};
  return EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
         EGifPutExtensionBlock(gif, 11, kApplication) == GIF_OK &&
         EGifPutExtensionBlock(gif, 3, kLoopForEver) == GIF_OK &&
         EGifPutExtensionTrailer(gif) == GIF_OK;
}

bool PutFrame(GifFileType* gif, const host::IndexedImage& frame, int delayCentiseconds) {
  GraphicsControlBlock control{};
  // Each frame covers the whole screen and has no transparent colour, so it replaces the one
  // before it and needs no disposal.
  control.DisposalMode = DISPOSAL_UNSPECIFIED;
  control.DelayTime = delayCentiseconds;
  control.TransparentColor = NO_TRANSPARENT_COLOR;
  GifByteType extension[4];
  size_t length = EGifGCBToExtension(&control, extension);
  if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) !=
      GIF_OK) {
    return false;
  }
  if (EGifPutImageDesc(gif, 0, 0, frame.width, frame.height, false, nullptr) != GIF_OK) {
    return false;
  }
  std::vector<GifPixelType> row(static_cast<size_t>(frame.width));
  for (int y = 0; y < frame.height; ++y) {
    for (int x = 0; x < frame.width; ++x) {
      row[static_cast<size_t>(x)] = frame.pixels[static_cast<size_t>(y) * frame.width + x];
    }
    if (EGifPutLine(gif, row.data(), frame.width) != GIF_OK) return false;
  }
  return true;
}

}  // namespace

bool EncodeGif(const std::vector<host::IndexedImage>& frames, int delayCentiseconds,
               std::string& bytes, std::string& error) {
  bytes.clear();
  int code = 0;
  GifFileType* gif = EGifOpen(&bytes, AppendToString, &code);
  if (gif == nullptr) {
    error = std::string("GIF: ") + GifErrorString(code);
    return false;
  }
  GifColorType colours[16];
  for (int i = 0; i < 16; ++i) {
    // Palette entries are 0xRRGGBB and the cast keeps the low byte: 0x12AB34 gives 0x12, 0xAB and
    // 0x34.
    colours[i].Red = static_cast<GifByteType>(kDefaultPalette[i] >> 16);
    colours[i].Green = static_cast<GifByteType>(kDefaultPalette[i] >> 8);
    colours[i].Blue = static_cast<GifByteType>(kDefaultPalette[i]);
  }
  ColorMapObject* palette = GifMakeMapObject(16, colours);
  EGifSetGifVersion(gif, true);  // GIF89a, for the delays and the loop
  bool ok = palette != nullptr && !frames.empty() &&
            EGifPutScreenDesc(gif, frames[0].width, frames[0].height, 4, 0, palette) == GIF_OK &&
            PutLoopExtension(gif);
  for (size_t i = 0; ok && i < frames.size(); ++i) ok = PutFrame(gif, frames[i], delayCentiseconds);
  // The error is read before the close, which frees gif.
  if (!ok) error = std::string("GIF: ") + GifErrorString(gif->Error);
  // Closing writes the end of the file, so it can fail by itself; an earlier error keeps its own
  // text.
  if (EGifCloseFile(gif, &code) != GIF_OK && ok) {
    ok = false;
    error = std::string("GIF: ") + GifErrorString(code);
  }
  // EGifPutScreenDesc made its own copy of the map, so this one is still freed here.
  GifFreeMapObject(palette);
  return ok;
}

}  // namespace scftool
