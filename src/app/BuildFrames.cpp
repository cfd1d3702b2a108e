#include "app/CaptureBox.h"
#include "app/Globals.h"
#include "app/Program.h"
#include "platform/Graph.h"
#include "platform/System.h"
#include "render/DrawRotatedSprite.h"
#include "sprite/LoadSprite.h"
#include "sprite/TransformSprite.h"

namespace {

struct FrameStep {
  int16_t Angle;
  int16_t X;
  int16_t Y;
};

// Angle and the point where cell (0, 0) lands, frame by frame. Frames 1-4 show
// the sprite as loaded, 5-8 its anti-diagonal mirror (a quarter turn for a
// sprite symmetric about its vertical centre line), 9-16 it flipped upside
// down (a half turn for such a sprite). The points keep the grid's centre
// within 1.5 pixels of the box's centre.
const FrameStep FrameTable[MaxFrames + 1] = {
    {0, 0, 0},  // unused: frames count from 1
    {0, 100, 99},    {-23, 108, 96},   {-45, 116, 96},   {-67, 124, 96},
    {0, 101, 100},   {-23, 108, 98},   {-45, 116, 96},   {-67, 123, 97},
    {0, 100, 100},   {-23, 107, 97},   {-45, 115, 96},   {-67, 122, 96},
    {-89, 129, 100}, {-111, 133, 103}, {-133, 134, 109}, {-155, 133, 114},
};

}  // namespace

void CaptureFrame(void*& Image) {
  uint16_t size = ImageSize(CaptureLeft, CaptureTop, CaptureRight, CaptureBottom);
  GetMem(Image, size);
  GetImage(CaptureLeft, CaptureTop, CaptureRight, CaptureBottom, Image);
}

void BuildFrames() {
  LoadSprite(Str("test"), Str(""), WorkSprite);
  BuildFramesFrom(WorkSprite);
}

void BuildFramesFrom(const SpriteRecord& Sprite) {
  // Through BackupSprite, so that Sprite may be WorkSprite itself.
  BackupSprite = Sprite;
  WorkSprite = BackupSprite;
  for (int16_t k = 1; k <= MaxFrames; ++k) {
    if (k == 5) TransformSprite(WorkSprite, MirrorAntiDiagonal);
    if (k == 9) {
      WorkSprite = BackupSprite;
      TransformSprite(WorkSprite, FlipVertical);
    }
    DrawRotatedSprite(WorkSprite, FrameTable[k].Angle, FrameTable[k].X, FrameTable[k].Y);
    CaptureFrame(Frames[k]);
    // The image XORed onto the box it came from blanks the box.
    PutImage(CaptureLeft, CaptureTop, Frames[k], XORPut);
  }
}
