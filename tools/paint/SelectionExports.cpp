// The page's calls for the selection: the rectangle chosen, dragging it,
// cut, copy, paste and delete, the flips (of the selection when there is
// one), and the clipboard's piece as text art, as a picture's pixels and
// as bytes for another tab. Another program's picture is brought in as
// Open brings one (PictureCells.h), not here. Rules are Selection.h's.
#include <emscripten.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "PainterState.h"
#include "Pictures.h"
#include "Selection.h"
#include "SpriteEdits.h"
#include "platform/core/Palette.h"

namespace {

// A pasted piece floats over the cells it was put on until anything else
// changes the grid: dragged, it leaves them as they were, so that a copy
// pasted and dragged away is a second one.
struct Floating {
  paint::Piece piece;
  int a = 0, b = 0;          // its top left
  SpriteRecord under{};      // the grid without it
  SpriteRecord with{};       // the grid with it, as last put
  int dragA = 0, dragB = 0;  // its top left as the drag under way found it
  bool afloat = false;
};

struct Selecting {
  Floating floating;
  paint::Area area;          // none when empty
  paint::Area dragFrom;      // the area as the drag under way found it
  paint::Piece clip;         // what cut or copy took, or the clipboard gave
  int clipA = 0, clipB = 0;  // where a paste puts it
  int32_t shown[4] = {};
  std::string text;
};

Selecting g_selecting;

int Changed(bool changed) { return changed ? 1 : 0; }

bool SameCells(const SpriteRecord& x, const SpriteRecord& y) {
  return std::memcmp(x.Pixels, y.Pixels, sizeof x.Pixels) == 0;
}

// A piece from outside (another program's picture or text) goes in the
// middle of the grid.
void TakeClip(const paint::Piece& piece) {
  g_selecting.clip = piece;
  g_selecting.clipA = (SpriteSide - piece.width) / 2;
  g_selecting.clipB = (SpriteSide - piece.height) / 2;
}

}  // namespace

extern "C" {

// -- the rectangle -----------------------------------------------------------

// The cells between two corners; whether any of them is on the grid.
EMSCRIPTEN_KEEPALIVE int paint_select(int a0, int b0, int a1, int b1) {
  g_selecting.area = paint::AreaBetween(a0, b0, a1, b1);
  return Changed(!g_selecting.area.Empty());
}
EMSCRIPTEN_KEEPALIVE void paint_select_all() { g_selecting.area = paint::kWholeGrid; }
EMSCRIPTEN_KEEPALIVE void paint_select_none() { g_selecting.area = {}; }

// The selection as four numbers: its first column and row, its width and
// height (0 with none).
EMSCRIPTEN_KEEPALIVE const int32_t* paint_selection() {
  const paint::Area& area = g_selecting.area;
  g_selecting.shown[0] = area.a;
  g_selecting.shown[1] = area.b;
  g_selecting.shown[2] = area.Empty() ? 0 : area.width;
  g_selecting.shown[3] = area.Empty() ? 0 : area.height;
  return g_selecting.shown;
}
EMSCRIPTEN_KEEPALIVE int paint_selection_has(int a, int b) {
  return Changed(!g_selecting.area.Empty() && g_selecting.area.Contains(a, b));
}

// A drag of the selection, over the grid as the stroke found it
// (paint_stroke_begin first): its cells moved (da, db) from where the drag
// began, or the pasted piece still floating there. Whether the grid
// changed since the last step.
EMSCRIPTEN_KEEPALIVE void paint_drag_begin() {
  Floating& floating = g_selecting.floating;
  g_selecting.dragFrom = g_selecting.area;
  floating.afloat = floating.afloat && SameCells(floating.with, paint::PaintedSprite());
  floating.dragA = floating.a;
  floating.dragB = floating.b;
}
EMSCRIPTEN_KEEPALIVE int paint_drag_to(int da, int db) {
  SpriteRecord& sprite = paint::PaintedSprite();
  Floating& floating = g_selecting.floating;
  SpriteRecord moved = floating.afloat ? floating.under : paint::StrokeBase();
  bool ignored = false;
  if (floating.afloat) {
    floating.a = floating.dragA + da;
    floating.b = floating.dragB + db;
    g_selecting.area = paint::PlacePiece(moved, floating.piece, floating.a, floating.b, ignored);
    floating.with = moved;
  } else {
    g_selecting.area = paint::MoveArea(moved, g_selecting.dragFrom, da, db, ignored);
  }
  bool changed = !SameCells(moved, sprite);
  std::memcpy(sprite.Pixels, moved.Pixels, sizeof moved.Pixels);
  return Changed(changed);
}

// -- cut, copy, paste, delete ------------------------------------------------

// The selection's cells to the clipboard's piece; 0 with no selection.
EMSCRIPTEN_KEEPALIVE int paint_copy() {
  if (g_selecting.area.Empty()) return 0;
  g_selecting.clip = paint::CopyArea(paint::PaintedSprite(), g_selecting.area);
  g_selecting.clipA = g_selecting.area.a;
  g_selecting.clipB = g_selecting.area.b;
  return 1;
}

// The selection cleared, or with none every cell: whether any changed.
EMSCRIPTEN_KEEPALIVE int paint_delete() {
  SpriteRecord& sprite = paint::PaintedSprite();
  if (g_selecting.area.Empty()) return Changed(paint::ClearCells(sprite));
  return Changed(paint::ClearArea(sprite, g_selecting.area));
}

// The clipboard's piece put where it was copied from (a piece from outside
// in the middle), moved back onto the grid if it would stick out; it
// becomes the selection, to be dragged where it belongs. Whether any cell
// changed.
EMSCRIPTEN_KEEPALIVE int paint_paste() {
  const paint::Piece& clip = g_selecting.clip;
  if (clip.width <= 0 || clip.height <= 0) return 0;
  int a = std::clamp(g_selecting.clipA, 0, SpriteSide - clip.width);
  int b = std::clamp(g_selecting.clipB, 0, SpriteSide - clip.height);
  bool changed = false;
  SpriteRecord& sprite = paint::PaintedSprite();
  SpriteRecord under = sprite;
  g_selecting.area = paint::PlacePiece(sprite, clip, a, b, changed);
  g_selecting.floating = {clip, a, b, under, sprite, a, b, true};
  return Changed(changed);
}

// Flip (paint::Flip's number) of the selection, or of the whole grid with
// none: the upside-down flip and the anti-diagonal mirroring of the whole
// grid are the viewer's own (MirrorCells). Whether any cell changed.
EMSCRIPTEN_KEEPALIVE int paint_flip(int flip) {
  if (flip < 0 || flip >= paint::kFlipCount) return 0;
  SpriteRecord& sprite = paint::PaintedSprite();
  auto kind = static_cast<paint::Flip>(flip);
  if (g_selecting.area.Empty() && kind != paint::Flip::LeftRight) {
    return Changed(paint::MirrorCells(sprite, kind == paint::Flip::UpsideDown ? 0 : 1));
  }
  paint::Area area = g_selecting.area.Empty() ? paint::kWholeGrid : g_selecting.area;
  bool changed = false;
  paint::Area flipped = paint::FlipArea(sprite, area, kind, changed);
  if (!g_selecting.area.Empty()) g_selecting.area = flipped;
  return Changed(changed);
}

// -- the clipboard's piece ---------------------------------------------------

EMSCRIPTEN_KEEPALIVE int paint_clip_width() { return g_selecting.clip.width; }
EMSCRIPTEN_KEEPALIVE int paint_clip_height() { return g_selecting.clip.height; }

// As text art, scftool's (a whole grid's is what scftool import reads).
EMSCRIPTEN_KEEPALIVE const char* paint_clip_text() {
  g_selecting.text = scftool::FormatTextArtBlock(g_selecting.clip);
  return g_selecting.text.c_str();
}

// As a picture in the buffer, a pixel a cell, 4 bytes each (red, green,
// blue, alpha) row by row: the colour the viewer plots, clear where no
// pixel is. Its count of bytes.
EMSCRIPTEN_KEEPALIVE int paint_clip_rgba() {
  std::string& out = paint::Buffer();
  out.clear();
  for (int8_t value : g_selecting.clip.values) {
    uint32_t rgb = kDefaultPalette[paint::ShownColour(value)];
    bool drawn = scftool::Draws(value);
    out += static_cast<char>(rgb >> 16);
    out += static_cast<char>(rgb >> 8);
    out += static_cast<char>(rgb);
    out += static_cast<char>(drawn ? 255 : 0);
  }
  return static_cast<int>(out.size());
}

// The piece as bytes for another tab, in the buffer: width, height, where
// a paste puts it (column, row), then its values row by row. Their count.
EMSCRIPTEN_KEEPALIVE int paint_clip_bytes() {
  const paint::Piece& clip = g_selecting.clip;
  std::string& out = paint::Buffer();
  out.clear();
  for (int v : {clip.width, clip.height, g_selecting.clipA, g_selecting.clipB}) {
    out += static_cast<char>(v);
  }
  out.append(reinterpret_cast<const char*>(clip.values.data()), clip.values.size());
  return static_cast<int>(out.size());
}

// Back from another tab: the buffer as paint_clip_bytes gave it, checked
// before any of it is taken. 0 if it is not such bytes.
EMSCRIPTEN_KEEPALIVE int paint_clip_from_bytes() {
  const std::string& in = paint::Buffer();
  if (in.size() < 4) return 0;
  int width = static_cast<uint8_t>(in[0]), height = static_cast<uint8_t>(in[1]);
  int a = static_cast<uint8_t>(in[2]), b = static_cast<uint8_t>(in[3]);
  if (width < 1 || width > SpriteSide || height < 1 || height > SpriteSide || a >= SpriteSide ||
      b >= SpriteSide || in.size() != 4 + static_cast<size_t>(width * height)) {
    return 0;
  }
  g_selecting.clip = {width, height, std::vector<int8_t>(in.begin() + 4, in.end())};
  g_selecting.clipA = a;
  g_selecting.clipB = b;
  return 1;
}

// Text from the system's clipboard (UTF-8 in the buffer) as text art; 0
// with the reason in paint_clip_problem.
EMSCRIPTEN_KEEPALIVE int paint_clip_from_text() {
  paint::Piece piece;
  if (!scftool::ParseTextArtBlock(paint::Buffer(), "clipboard", piece, g_selecting.text)) {
    return 0;
  }
  TakeClip(piece);
  return 1;
}

EMSCRIPTEN_KEEPALIVE const char* paint_clip_problem() { return g_selecting.text.c_str(); }

}  // extern "C"
