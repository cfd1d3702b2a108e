#pragma once
// Used only by PictureFile.cpp: one decoder per library, each over a file's
// bytes into RGBA, checking the size with SizeRefusal before decoding; false
// with the reason (the decoder's own for a damaged file) in reason.
#include <string>

#include "platform/host/png/Png.h"

namespace scftool {

bool DecodeGif(const std::string& bytes, host::RgbaImage& image, std::string& reason);
bool DecodeJpeg(const std::string& bytes, host::RgbaImage& image, std::string& reason);
bool DecodeWebp(const std::string& bytes, host::RgbaImage& image, std::string& reason);

}  // namespace scftool
