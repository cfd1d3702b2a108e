#include "EngineExport.h"

#include <cstdio>
#include <memory>

#include "HostedSystem.h"
#include "Pictures.h"
#include "paint/FrameMap.h"
#include "platform/host/displays/PictureScaling.h"
#include "platform/host/png/LeanPng.h"

namespace scftool {

SheetLayout LayoutOf(const SheetChoices& choices) {
  SheetLayout layout;
  layout.frameWidth = paint::kFrameWidth * choices.scale;
  layout.frameHeight = host::ShownRows(paint::kFrameHeight, choices.scale, choices.squareAspect);
  return layout;
}

bool ChosenFrames(const SpriteRecord& record, const SheetChoices& choices,
                  std::vector<host::IndexedImage>& frames, std::string& error) {
  FrameSet set = BuildFrameSet(record);
  if (!set.built) return error = set.message, false;
  auto shown = std::make_unique<paint::ShownCells>();  // 40 KB: not on the page's small stack
  if (choices.transparent && !paint::FindShownCells(record, *shown)) {
    return error = "the frames could not be built", false;
  }
  frames.clear();
  for (size_t k = 0; k < 16; ++k) {
    host::IndexedImage frame = set.frames[k];
    for (size_t p = 0; p < frame.pixels.size() && choices.transparent; ++p) {
      if ((*shown)[k][p] == paint::kOutside) frame.pixels[p] = host::kClearIndex;
    }
    frames.push_back(ScaledAsShown(frame, choices.scale, choices.squareAspect));
  }
  return true;
}

std::string FramesPng(const host::IndexedImage& image, const SheetChoices& choices) {
  return host::EncodeLeanPalettePng(image, choices.transparent);
}

std::string FrameFileName(int k) {
  char name[32];
  std::snprintf(name, sizeof name, "frame-%02d.png", k);
  return name;
}

bool ExportForEngines(const SpriteRecord& record, const SheetChoices& choices,
                      const std::vector<DataRequest>& requests, EngineFiles& files,
                      std::string& error) {
  std::vector<host::IndexedImage> frames;
  if (!ChosenFrames(record, choices, frames, error)) return false;
  files.sheet = FramesPng(FrameSheet(frames), choices);
  files.data.clear();
  for (const DataRequest& request : requests) {
    files.data.push_back(EngineData(request.kind, LayoutOf(choices), request.imageName));
  }
  return true;
}

}  // namespace scftool
