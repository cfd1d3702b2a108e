#pragma once
// The data files game engines read beside a sheet of the sixteen frames:
// each frame's rectangle in the sheet and the animation "views" that plays
// them in order, in the forms Phaser, PixiJS and Aseprite's readers (JSON),
// Godot 3 (a SpriteFrames resource) and libGDX (a texture atlas) import.
#include <string>

namespace scftool {

constexpr int kFrameMilliseconds = 200;  // each view's time in an animation
constexpr char kAnimationName[] = "views";

enum class DataKind { kJson, kTres, kAtlas };

// The kind a data file's name asks for by its extension (in any case);
// false for any other.
bool DataKindOf(const std::string& path, DataKind& kind);
constexpr char kDataKinds[] =
    ".json (Phaser, PixiJS, Aseprite's readers), .tres (Godot 3) "
    "or .atlas (libGDX)";

// Where the sixteen frames lie in the sheet: four to a row, frame order row
// by row, all of one size.
struct SheetLayout {
  int frameWidth = 0;
  int frameHeight = 0;
  int SheetWidth() const;
  int SheetHeight() const;
  int Left(int k) const;  // frame k from 0
  int Top(int k) const;
};

// Whether the data file can name the sheet by imageName (its path from the
// data file's folder); false with the reason when a byte of it cannot be
// written there.
bool ImageNameFits(DataKind kind, const std::string& imageName, std::string& why);

// The data file's bytes, naming the sheet by imageName.
std::string EngineData(DataKind kind, const SheetLayout& layout, const std::string& imageName);

}  // namespace scftool
