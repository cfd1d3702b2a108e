#include "EngineData.h"

#include <cstdio>

#include "Pictures.h"

namespace scftool {
namespace {

std::string Lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// Whether the bytes are UTF-8, as every one of these text formats is read.
bool IsUtf8(const std::string& text) {
  for (size_t i = 0; i < text.size();) {
    auto byte = static_cast<uint8_t>(text[i]);
    int more = -1;  // the bytes that follow a first byte
    if (byte < 0x80) {
      more = 0;
    } else if (byte >= 0xC2 && byte < 0xE0) {
      more = 1;
    } else if (byte >= 0xE0 && byte < 0xF0) {
      more = 2;
    } else if (byte >= 0xF0 && byte < 0xF5) {
      more = 3;
    }
    if (more < 0 || text.size() - i <= static_cast<size_t>(more)) return false;
    for (int k = 1; k <= more; ++k) {
      if ((static_cast<uint8_t>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += static_cast<size_t>(more) + 1;
  }
  return true;
}

// The text with a backslash before each quote and backslash: a JSON string
// and a Godot string alike, once control bytes are refused.
std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

template <typename... Numbers>
std::string Format(const char* pattern, Numbers... numbers) {
  char line[160];
  std::snprintf(line, sizeof line, pattern, numbers...);
  return line;
}

// The array form of Aseprite's JSON: frames named by their numbers, which
// Phaser's createFromAseprite looks them up by, each lasting the frame time;
// the tag "views" over all of them, and PixiJS's animations.
std::string Json(const SheetLayout& layout, const std::string& imageName) {
  int w = layout.frameWidth, h = layout.frameHeight;
  std::string out = "{ \"frames\": [\n";
  for (int k = 0; k < 16; ++k) {
    out += "  { \"filename\": \"" + std::to_string(k) + "\", ";
    out += Format("\"frame\": { \"x\": %d, \"y\": %d, \"w\": %d, \"h\": %d }, ", layout.Left(k),
                  layout.Top(k), w, h);
    out += "\"rotated\": false, \"trimmed\": false, ";
    out += Format("\"spriteSourceSize\": { \"x\": %d, \"y\": %d, \"w\": %d, \"h\": %d }, ", 0, 0, w,
                  h);
    out += Format("\"sourceSize\": { \"w\": %d, \"h\": %d }, \"duration\": %d }", w, h,
                  kFrameMilliseconds);
    out += k < 15 ? ",\n" : "\n";
  }
  out += " ],\n \"animations\": { \"" + std::string(kAnimationName) + "\": [";
  for (int k = 0; k < 16; ++k) out += (k > 0 ? ", \"" : "\"") + std::to_string(k) + "\"";
  out += "] },\n \"meta\": {\n  \"app\": \"scftool\",\n  \"version\": \"" SCFVIEW_VERSION "\",\n";
  out += "  \"image\": \"" + Escaped(imageName) + "\",\n  \"format\": \"I8\",\n";
  out +=
      Format("  \"size\": { \"w\": %d, \"h\": %d },\n", layout.SheetWidth(), layout.SheetHeight());
  out += "  \"scale\": \"1\",\n  \"frameTags\": [\n   { \"name\": \"" +
         std::string(kAnimationName) +
         "\", \"from\": 0, \"to\": 15, \"direction\": \"forward\" }\n  ]\n }\n}\n";
  return out;
}

// A Godot 3 SpriteFrames resource: the sheet as its one external texture,
// named relative to the resource, a region of it for each frame, and the
// animation at the frames' rate, looping.
std::string Tres(const SheetLayout& layout, const std::string& imageName) {
  std::string out = "[gd_resource type=\"SpriteFrames\" load_steps=18 format=2]\n\n";
  out += "[ext_resource path=\"" + Escaped(imageName) + "\" type=\"Texture\" id=1]\n";
  for (int k = 0; k < 16; ++k) {
    out += "\n[sub_resource type=\"AtlasTexture\" id=" + std::to_string(k + 1) + "]\n";
    out += "atlas = ExtResource( 1 )\n";
    out += Format("region = Rect2( %d, %d, %d, %d )\n", layout.Left(k), layout.Top(k),
                  layout.frameWidth, layout.frameHeight);
  }
  out += "\n[resource]\nanimations = [ {\n\"frames\": [ ";
  for (int k = 0; k < 16; ++k) {
    out += "SubResource( " + std::to_string(k + 1) + (k < 15 ? " ), " : " ) ],\n");
  }
  out += "\"loop\": true,\n\"name\": \"" + std::string(kAnimationName) + "\",\n";
  out += "\"speed\": " + std::to_string(1000 / kFrameMilliseconds) + ".0\n} ]\n";
  return out;
}

// libGDX's texture atlas in the form every version reads: one page, and
// the sixteen regions all named "views" with their index, which
// findRegions("views") returns in order.
std::string Atlas(const SheetLayout& layout, const std::string& imageName) {
  std::string out = "\n" + imageName + "\n";
  out += Format("size: %d,%d\n", layout.SheetWidth(), layout.SheetHeight());
  out += "format: RGBA8888\nfilter: Nearest,Nearest\nrepeat: none\n";
  for (int k = 0; k < 16; ++k) {
    out += std::string(kAnimationName) + "\n  rotate: false\n";
    out += Format("  xy: %d, %d\n  size: %d, %d\n", layout.Left(k), layout.Top(k),
                  layout.frameWidth, layout.frameHeight);
    out += Format("  orig: %d, %d\n  offset: 0, 0\n  index: %d\n", layout.frameWidth,
                  layout.frameHeight, k);
  }
  return out;
}

}  // namespace

bool DataKindOf(const std::string& path, DataKind& kind) {
  size_t slash = path.rfind('/');
  size_t dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
  std::string extension = Lower(path.substr(dot));
  if (extension == ".json") return kind = DataKind::kJson, true;
  if (extension == ".tres") return kind = DataKind::kTres, true;
  if (extension == ".atlas") return kind = DataKind::kAtlas, true;
  return false;
}

int SheetLayout::SheetWidth() const { return frameWidth * kSheetColumns; }
int SheetLayout::SheetHeight() const { return frameHeight * (16 / kSheetColumns); }
int SheetLayout::Left(int k) const { return (k % kSheetColumns) * frameWidth; }
int SheetLayout::Top(int k) const { return (k / kSheetColumns) * frameHeight; }

bool ImageNameFits(DataKind kind, const std::string& imageName, std::string& why) {
  for (char c : imageName) {
    if (static_cast<uint8_t>(c) < 0x20 || c == 0x7F) {
      return why = "a control character or line break cannot be written there", false;
    }
  }
  if (!IsUtf8(imageName)) return why = "the data file's text is UTF-8, and the name is not", false;
  // The atlas's page line is read with its spaces trimmed.
  if (kind == DataKind::kAtlas && !imageName.empty() &&
      (imageName.front() == ' ' || imageName.back() == ' ')) {
    return why = "a .atlas cannot keep a space at its start or end", false;
  }
  return true;
}

std::string EngineData(DataKind kind, const SheetLayout& layout, const std::string& imageName) {
  switch (kind) {
    case DataKind::kJson:
      return Json(layout, imageName);
    case DataKind::kTres:
      return Tres(layout, imageName);
    case DataKind::kAtlas:
      break;
  }
  return Atlas(layout, imageName);
}

}  // namespace scftool
