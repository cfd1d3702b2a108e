#pragma once
// The settings several displays read. A display lists the settings it reads
// in its table entry (rows, run/SettingRow.h), its own defined beside it;
// all of them are checked at start, whichever display is used.
#include "platform/host/run/SettingRow.h"

namespace host {

// SCFVIEW_ASPECT, for every display that shows the picture at its real
// shape: as a VGA monitor shows the 640 x 350 mode (4:3), or square pixels.
// The values are the words' places.
enum Aspect : int { kAspectVga = 0, kAspectSquare = 1 };
extern const SettingRow kAspectSetting;

}  // namespace host
