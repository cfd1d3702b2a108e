#include "PictureFile.h"

#include "Orientation.h"
#include "PictureDecoders.h"
#include "platform/host/files/Quoted.h"

namespace scftool {

bool DecodePicture(PictureKind kind, const std::string& bytes, const std::string& path,
                   host::RgbaImage& image, std::string& error) {
  if (kind == PictureKind::kPng) {
    if (!host::DecodeRgbaPng(bytes, path, SizeRefusal, image, error)) return false;
    ApplyOrientation(PngOrientation(bytes), image);
    return true;
  }
  std::string reason;
  bool decoded = false;
  if (kind == PictureKind::kGif) decoded = DecodeGif(bytes, image, reason);
  if (kind == PictureKind::kJpeg) decoded = DecodeJpeg(bytes, image, reason);
  if (kind == PictureKind::kWebp) decoded = DecodeWebp(bytes, image, reason);
  if (!decoded) error = host::Quoted(path) + ": " + reason;
  // A WebP's Exif is not read: browsers show it as stored.
  if (decoded && kind == PictureKind::kJpeg) ApplyOrientation(JpegOrientation(bytes), image);
  return decoded;
}

}  // namespace scftool
