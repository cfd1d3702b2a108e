#include "PictureFile.h"

#include "PictureDecoders.h"
#include "platform/host/files/Quoted.h"

namespace scftool {

bool DecodePicture(PictureKind kind, const std::string& bytes, const std::string& path,
                   host::RgbaImage& image, std::string& error) {
  if (kind == PictureKind::kPng) return host::DecodeRgbaPng(bytes, path, SizeRefusal, image, error);
  std::string reason;
  bool decoded = false;
  if (kind == PictureKind::kGif) decoded = DecodeGif(bytes, image, reason);
  if (kind == PictureKind::kJpeg) decoded = DecodeJpeg(bytes, image, reason);
  if (kind == PictureKind::kWebp) decoded = DecodeWebp(bytes, image, reason);
  if (!decoded) error = host::Quoted(path) + ": " + reason;
  return decoded;
}

}  // namespace scftool
