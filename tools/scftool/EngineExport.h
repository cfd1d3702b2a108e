#pragma once
// The sixteen frames as game engines import them: the sheet PNG (or the
// frames one PNG each) and the data files beside it, as bytes, so that
// scftool frames writes them and the painter's download holds the same.
#include <string>
#include <vector>

#include "EngineData.h"
#include "platform/host/png/Png.h"
#include "sprite/SpriteRecord.h"

namespace scftool {

struct SheetChoices {
  int scale = 1;             // each pixel scale pixels wide (1 to 32)
  bool squareAspect = true;  // else as a 4:3 monitor shows the mode
  bool transparent = false;  // where no cell lands; else the viewer's black
};

SheetLayout LayoutOf(const SheetChoices& choices);

// The frames of the record as the choices have them: scaled as shown and,
// when transparent, host::kClearIndex on every pixel that no cell of the
// sprite lands on, as the system's own drawing places the cells (the
// painter's cell map); a drawn black cell stays colour 0. False with the
// reason if the frames could not be built.
bool ChosenFrames(const SpriteRecord& record, const SheetChoices& choices,
                  std::vector<host::IndexedImage>& frames, std::string& error);

// A PNG of a frame or sheet of such frames: the lean encoder, which the
// page has too, so that both write the same bytes.
std::string FramesPng(const host::IndexedImage& image, const SheetChoices& choices);

// The name of frame k (from 1) among sixteen PNGs: frame-01.png ...
std::string FrameFileName(int k);

struct DataRequest {
  DataKind kind;
  std::string imageName;  // the sheet, from the data file's folder
};
struct EngineFiles {
  std::string sheet;              // the sheet's PNG
  std::vector<std::string> data;  // each data file asked for, in order
};
bool ExportForEngines(const SpriteRecord& record, const SheetChoices& choices,
                      const std::vector<DataRequest>& requests, EngineFiles& files,
                      std::string& error);

}  // namespace scftool
