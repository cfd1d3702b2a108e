#include "Pictures.h"

#include "platform/host/displays/PictureScaling.h"
#include "platform/host/pc/Screen.h"

namespace scftool {

int CellsNotKept(const SpriteRecord& record) {
  int count = 0;
  for (int8_t value : record.Pixels) count += Draws(value) && (value < 1 || value > kStoredBlack);
  return count;
}

host::IndexedImage SpritePicture(const SpriteRecord& record) {
  host::IndexedImage image;
  image.width = image.height = SpriteSide;
  image.pixels.assign(SpriteCells, 0);
  for (int a = 0; a < SpriteSide; ++a) {
    for (int b = 0; b < SpriteSide; ++b) {
      int8_t value = record.Pixels[CellIndex(a, b)];
      if (!Draws(value)) continue;
      int colour = value & 15;
      image.pixels[static_cast<size_t>(b * SpriteSide + a)] =
          static_cast<uint8_t>(colour == 0 ? host::kOpaqueBlackIndex : colour);
    }
  }
  return image;
}

host::IndexedImage Scaled(const host::IndexedImage& image, int k) {
  host::IndexedImage out;
  out.width = image.width * k;
  out.height = image.height * k;
  out.pixels.resize(static_cast<size_t>(out.width) * out.height);
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) {
      out.pixels[static_cast<size_t>(y) * out.width + x] =
          image.pixels[static_cast<size_t>(y / k) * image.width + x / k];
    }
  }
  return out;
}

host::IndexedImage ScaledAsShown(const host::IndexedImage& image, int k, bool squareAspect) {
  host::IndexedImage out;
  out.width = image.width * k;
  out.height = host::ShownRows(image.height, k, squareAspect);
  out.pixels.resize(static_cast<size_t>(out.width) * out.height);
  for (int y = 0; y < out.height; ++y) {
    int row = host::SourcePixel(y, out.height, image.height);
    for (int x = 0; x < out.width; ++x) {
      out.pixels[static_cast<size_t>(y) * out.width + x] =
          image.pixels[static_cast<size_t>(row) * image.width + x / k];
    }
  }
  return out;
}

host::IndexedImage FrameSheet(const std::vector<host::IndexedImage>& frames) {
  const host::IndexedImage& first = frames[0];
  host::IndexedImage sheet;
  sheet.width = first.width * kSheetColumns;
  sheet.height = first.height * (16 / kSheetColumns);
  sheet.pixels.assign(static_cast<size_t>(sheet.width) * sheet.height, 0);
  for (int k = 0; k < 16; ++k) {
    int left = (k % kSheetColumns) * first.width;
    int top = (k / kSheetColumns) * first.height;
    const host::IndexedImage& frame = frames[static_cast<size_t>(k)];
    for (int y = 0; y < frame.height; ++y) {
      for (int x = 0; x < frame.width; ++x) {
        sheet.pixels[static_cast<size_t>(top + y) * sheet.width + left + x] =
            frame.pixels[static_cast<size_t>(y) * frame.width + x];
      }
    }
  }
  return sheet;
}

}  // namespace scftool
