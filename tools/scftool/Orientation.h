#pragma once
// Used only by PictureFile.cpp: the way up a camera's Exif block
// says a picture is to be shown, which browsers honour when they decode it, so that scftool import
// takes a photograph as the painter shows it.
#include <string>

#include "platform/host/png/Png.h"

namespace scftool {

// The Exif Orientation (1 to 8) of an APP1 segment's data ("Exif\0\0" and
// its TIFF block); 1, as stored, when it has none or is not Exif.
int ExifOrientation(const std::string& app1);

// The Exif Orientation of a JPEG's APP1 segments before its first scan;
// 1 without one.
int JpegOrientation(const std::string& jpeg);

// The Exif Orientation of a PNG's eXIf chunk; 1 without one.
int PngOrientation(const std::string& png);

// The picture turned and flipped as orientation says it is shown.
void ApplyOrientation(int orientation, host::RgbaImage& image);

}  // namespace scftool
