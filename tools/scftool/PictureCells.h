#pragma once
// A picture's pixels as a sprite's cells: placed at the top left, fitted or
// cropped to 30 x 30, its colours the nearest of the sixteen, dithered or
// not. The one way pictures become cells, for scftool import (which decodes
// the file) and the painter (which takes the browser's decoding), so that
// both give the same cells for the same pixels and choices.
#include <cstdint>
#include <string>

#include "sprite/SpriteRecord.h"

namespace scftool {

enum class Placement {
  kTopLeft,  // a picture of at most 30 x 30, as it is
  kFit,      // scaled down to fit, keeping its shape, each cell its area's mean
  kCrop,     // the 30 x 30 whose top-left pixel is (cropX, cropY)
};

enum class Dither {
  kNone,       // each cell the nearest colour
  kOrdered,    // a Bayer matrix's thresholds
  kDiffusion,  // Floyd-Steinberg, each row the other way from the last
};

struct CellChoices {
  Placement placement = Placement::kTopLeft;
  int cropX = 0, cropY = 0;
  Dither dither = Dither::kNone;
  int alpha = 128;  // a cell less opaque than this is no pixel
};

// The cells that were not exactly one of the sixteen colours, fully opaque
// or fully transparent, before any dithering.
struct ColourMapping {
  int inexactCells = 0;
  bool firstIsCell = false;      // firstX, firstY are a cell's, not a pixel's (fitted)
  int firstX = -1, firstY = -1;  // the first of them, row by row
  uint32_t firstRgba = 0;        // its colour, rounded
  int firstColour = 0;           // what it became: -1 no pixel, else the colour
};

// The palette colour nearest to an RGB colour by a weighted distance close
// to the eye's ("redmean": red and blue weighed by how red the pair is, green
// most); the lower number on a tie. Greys weigh their three parts alike, so
// the midpoint between two greys is the mean of their levels.
int NearestColour(double red, double green, double blue);

// The cells for a picture of width x height pixels, 4 bytes each (red,
// green, blue, alpha, not premultiplied) row by row: no pixel 0, black 16,
// every other colour its number. False, with the reason in error and the
// cells untouched, when the choices do not fit the picture (a picture larger
// than 30 x 30 placed as it is, a crop that starts outside it).
bool PictureToCells(const uint8_t* rgba, int width, int height, const CellChoices& choices,
                    int8_t (&cells)[SpriteCells], ColourMapping& mapping, std::string& error);

}  // namespace scftool
