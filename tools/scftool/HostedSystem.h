#pragma once
// The viewer's own code, run in this process on the hosted machine: its
// loader picks records, its BuildFrames draws the frames. Where the system
// would end the process, these return the outcome instead.
#include <array>
#include <string>

#include "platform/host/png/Png.h"
#include "sprite/SpriteRecord.h"

namespace scftool {

struct LoadOutcome {
  bool loaded = false;    // the loader returned with a record
  int exitCode = 0;       // otherwise the viewer's exit code
  std::string message;    // and what it writes, without the line end
  SpriteRecord record{};  // the loaded record, -1 pixels as 0
};

// LoadSprite on the file for the wanted name, as the viewer runs it.
LoadOutcome LoadAsViewer(const std::string& path, const std::string& spriteName);

struct FrameSet {
  bool built = false;
  std::string message;                        // why not
  std::array<host::IndexedImage, 16> frames;  // 41 x 31 each, frame 1 first
};

// BuildFramesFrom on the record, then each frame image put on the screen
// and read back.
FrameSet BuildFrameSet(const SpriteRecord& record);

}  // namespace scftool
