#pragma once
// How the 640 x 350 screen is scaled onto a device: the one rule every display
// that shows pixels follows (the window, the pixel terminal), and that the
// tests use to read a picture back.
namespace host {

struct PictureArea {
  int x, y, width, height;
};

// The window's size at start: scale x 640 wide, at 4:3 or with square pixels.
void InitialWindowSize(int scale, bool squareAspect, int& width, int& height);

// The rows a part of the screen `rows` rows tall takes when the screen is
// shown `scale` x 640 pixels wide (InitialWindowSize): rows x scale with
// square pixels, rows x scale x 480 / 350 rounded at 4:3. Each of them
// shows the row SourcePixel gives, so every colour number stays as it is.
int ShownRows(int rows, int scale, bool squareAspect);

// The largest area of width x height with the picture's shape (4:3, or the
// screen's own with square pixels), centred in it.
PictureArea FitPicture(int width, int height, bool squareAspect);

// Nearest neighbour: the screen pixel (of screenLength along one axis) under
// the centre of pixel `shown` of a picture shownLength long on that axis.
inline int SourcePixel(int shown, int shownLength, int screenLength) {
  return static_cast<int>((2L * shown + 1) * screenLength / (2L * shownLength));
}

}  // namespace host
