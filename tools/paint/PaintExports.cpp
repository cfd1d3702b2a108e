// What the painter's page (web/site/paint.js) calls: one sprite being
// painted, its file, its sixteen frames built by the system's own code, and
// where each cell lands in them. The page hands bytes in and out through
// one buffer and reads the pictures straight from this module's memory.
#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "EngineDownloads.h"
#include "FileRecords.h"
#include "FrameMap.h"
#include "HostedSystem.h"
#include "PageEncoders.h"
#include "PaintFile.h"
#include "PainterState.h"
#include "PictureCells.h"
#include "PictureKind.h"
#include "Pictures.h"
#include "SpriteEdits.h"
#include "SpriteFile.h"
#include "StepMerge.h"
#include "StoredState.h"
#include "Symmetry.h"
#include "platform/core/Palette.h"
#include "platform/host/displays/PictureScaling.h"
#include "platform/host/pc/Screen.h"
#include "platform/host/png/LeanPng.h"

namespace {

constexpr int kSheetWidth = paint::kFrameWidth * scftool::kSheetColumns;
constexpr int kSheetHeight = paint::kFrameHeight * (16 / scftool::kSheetColumns);

struct Painter {
  SpriteRecord sprite{};      // as Save writes it
  SpriteRecord strokeBase{};  // as the stroke found it: the line tool draws from it
  std::vector<SpriteRecord> file;
  size_t editing = 0;  // the sprite's place in file
  paint::CellPlaces places{};
  bool placesFound = false;
  paint::ShownCells shown{};
  std::array<uint16_t, SpriteCells> lost{};
  std::array<int16_t, SpriteCells> list{};
  uint8_t grid[SpriteCells]{};  // colour numbers, row by row
  uint8_t sheet[kSheetHeight][kSheetWidth]{};
  uint8_t sheetRgba[kSheetHeight][kSheetWidth][4]{};
  uint8_t palette[16][3]{};
  std::vector<host::IndexedImage> frames;  // of the last build
  std::string text;
  std::string words;  // the loader's choice as scftool list says it
  std::string buffer;
  std::vector<uint8_t> picture;  // RGBA, as the browser decoded it
};

Painter g_painter;

// The grid's no pixel, past the sixteen colours.
constexpr uint8_t kGridNoPixel = 16;

}  // namespace

namespace paint {

SpriteRecord& PaintedSprite() { return g_painter.sprite; }
const SpriteRecord& StrokeBase() { return g_painter.strokeBase; }
std::string& Buffer() { return g_painter.buffer; }

}  // namespace paint

namespace {

// Record i as Save writes it: the sprite, for the one being painted.
const SpriteRecord& RecordAt(int i) {
  return static_cast<size_t>(i) == g_painter.editing ? g_painter.sprite
                                                     : g_painter.file[static_cast<size_t>(i)];
}

// A record's colours row by row, as the grid shows them, kGridNoPixel for
// no pixel.
const uint8_t* GridOf(const SpriteRecord& record) {
  for (int b = 0; b < SpriteSide; ++b) {
    for (int a = 0; a < SpriteSide; ++a) {
      int shown = paint::ShownColour(record.Pixels[CellIndex(a, b)]);
      g_painter.grid[b * SpriteSide + a] =
          static_cast<uint8_t>(shown == paint::kNoPixel ? kGridNoPixel : shown);
    }
  }
  return g_painter.grid;
}

std::vector<SpriteRecord> FileWithSprite() {
  std::vector<SpriteRecord> file = g_painter.file;
  file[g_painter.editing] = g_painter.sprite;
  return file;
}

void NewFile() {
  g_painter.sprite = scftool::BlankRecord("");
  g_painter.file = {g_painter.sprite};
  g_painter.editing = 0;
}

int Changed(bool changed) { return changed ? 1 : 0; }

// The cells' places, found when first wanted: they cost eighteen builds of
// the frames, which the painter's start need not wait for.
bool HavePlaces() {
  if (!g_painter.placesFound) g_painter.placesFound = paint::FindCellPlaces(g_painter.places);
  return g_painter.placesFound;
}

// The buffer holds the file's name (nameLength bytes) and then its bytes:
// the records in them, or none with the refusal in paint_text.
std::vector<SpriteRecord> RecordsInBuffer(int nameLength) {
  std::string name = g_painter.buffer.substr(0, static_cast<size_t>(nameLength));
  std::vector<SpriteRecord> records;
  if (!paint::SplitSpriteFile(g_painter.buffer.substr(static_cast<size_t>(nameLength)), name,
                              records, g_painter.text)) {
    records.clear();
  }
  return records;
}

// scftool frames' choices: scale 1 to 32, square pixels or 4:3, a
// transparent background or black.
scftool::SheetChoices ChoicesOf(int scale, int squareAspect, int transparent) {
  scftool::SheetChoices choices;
  choices.scale = scale < 1 ? 1 : scale > 32 ? 32 : scale;
  choices.squareAspect = squareAspect != 0;
  choices.transparent = transparent != 0;
  return choices;
}
int ZipInBuffer(bool made, std::string& zip) {
  if (!made) return 0;
  g_painter.buffer = zip;
  return static_cast<int>(g_painter.buffer.size());
}

}  // namespace

extern "C" {

// Once, before anything else: a blank sprite.
EMSCRIPTEN_KEEPALIVE void paint_start() {
  for (int i = 0; i < 16; ++i) {
    g_painter.palette[i][0] = static_cast<uint8_t>(kDefaultPalette[i] >> 16);
    g_painter.palette[i][1] = static_cast<uint8_t>(kDefaultPalette[i] >> 8);
    g_painter.palette[i][2] = static_cast<uint8_t>(kDefaultPalette[i]);
  }
  NewFile();
}

// Finds the cells' places now, if not yet (the page asks when it is idle).
EMSCRIPTEN_KEEPALIVE int paint_find_places() { return Changed(HavePlaces()); }

// The facts the page draws and checks with, so that none of them is
// written again in its scripts: the record's layout, the frames and their
// sheet, the monitor's shape.
EMSCRIPTEN_KEEPALIVE int paint_record_bytes() { return sizeof(SpriteRecord); }
EMSCRIPTEN_KEEPALIVE int paint_pixels_at() { return offsetof(SpriteRecord, Pixels); }
EMSCRIPTEN_KEEPALIVE int paint_name_capacity() { return SpriteNameCapacity; }
EMSCRIPTEN_KEEPALIVE int paint_side() { return SpriteSide; }
EMSCRIPTEN_KEEPALIVE int paint_frame_width() { return paint::kFrameWidth; }
EMSCRIPTEN_KEEPALIVE int paint_frame_height() { return paint::kFrameHeight; }
EMSCRIPTEN_KEEPALIVE int paint_sheet_columns() { return scftool::kSheetColumns; }
EMSCRIPTEN_KEEPALIVE int paint_outside() { return paint::kOutside; }
EMSCRIPTEN_KEEPALIVE int paint_grid_no_pixel() { return kGridNoPixel; }
// The screen's rows, and the rows they take on the monitor at 4:3 when
// shown 640 wide: a frame pixel is as wide as screen rows / aspect rows of
// its height.
EMSCRIPTEN_KEEPALIVE int paint_screen_rows() { return host::kScreenHeight; }
EMSCRIPTEN_KEEPALIVE int paint_aspect_rows() {
  return host::ShownRows(host::kScreenHeight, 1, false);
}

EMSCRIPTEN_KEEPALIVE uint8_t* paint_record() {
  return reinterpret_cast<uint8_t*>(&g_painter.sprite);
}
EMSCRIPTEN_KEEPALIVE const uint8_t* paint_palette() { return &g_painter.palette[0][0]; }
EMSCRIPTEN_KEEPALIVE const char* paint_text() { return g_painter.text.c_str(); }

// The buffer for bytes in and out, made size bytes long.
EMSCRIPTEN_KEEPALIVE char* paint_buffer(int size) {
  g_painter.buffer.assign(static_cast<size_t>(size), '\0');
  return g_painter.buffer.data();
}
EMSCRIPTEN_KEEPALIVE char* paint_buffer_data() { return g_painter.buffer.data(); }

// -- the tools -------------------------------------------------------------

// A stroke, or a whole change (mirror, move, clear), begins: the grid as
// it finds it is the one its shapes draw over, the one a cancel gives back
// and the one it is compared with at its end.
EMSCRIPTEN_KEEPALIVE void paint_stroke_begin() { g_painter.strokeBase = g_painter.sprite; }
// Whether any cell differs from the grid as the stroke found it: whether it
// is a step to undo.
EMSCRIPTEN_KEEPALIVE int paint_stroke_changed() {
  return Changed(std::memcmp(g_painter.sprite.Pixels, g_painter.strokeBase.Pixels,
                             sizeof g_painter.sprite.Pixels) != 0);
}
// The stroke painted nothing after all: the cells as it found them.
EMSCRIPTEN_KEEPALIVE void paint_stroke_cancel() {
  std::memcpy(g_painter.sprite.Pixels, g_painter.strokeBase.Pixels, sizeof g_painter.sprite.Pixels);
}
// Each of the tools' edits is drawn about the axes set (SymmetryExports.cpp).
EMSCRIPTEN_KEEPALIVE int paint_line(int a0, int b0, int a1, int b1, int value) {
  return Changed(paint::EditSymmetric(
      paint::DrawingAxes(), a0, b0, a1, b1, [&](int x0, int y0, int x1, int y1) {
        return paint::PaintLine(g_painter.sprite, x0, y0, x1, y1, static_cast<int8_t>(value));
      }));
}
// A shape (paint::Shape's number) from the stroke's start, over the grid
// as the stroke found it: whether the grid changed since the last one.
EMSCRIPTEN_KEEPALIVE int paint_shape(int shape, int a0, int b0, int a1, int b1, int value) {
  if (shape < 0 || shape >= paint::kShapeCount) return 0;
  return Changed(paint::PaintShapeOver(g_painter.sprite, g_painter.strokeBase,
                                       static_cast<paint::Shape>(shape), a0, b0, a1, b1,
                                       static_cast<int8_t>(value), paint::DrawingAxes()));
}
EMSCRIPTEN_KEEPALIVE int paint_fill(int a, int b, int value) {
  return Changed(
      paint::EditSymmetric(paint::DrawingAxes(), a, b, a, b, [&](int x, int y, int, int) {
        return paint::FloodFill(g_painter.sprite, x, y, static_cast<int8_t>(value));
      }));
}
EMSCRIPTEN_KEEPALIVE int paint_move(int da, int db) {
  return Changed(paint::MoveBy(g_painter.sprite, da, db));
}
EMSCRIPTEN_KEEPALIVE int paint_clear() { return Changed(paint::ClearCells(g_painter.sprite)); }
// The system's own grid mirrorings: 0 flips upside down, 1 mirrors about
// the anti-diagonal.
EMSCRIPTEN_KEEPALIVE int paint_mirror(int mode) {
  return Changed(paint::MirrorCells(g_painter.sprite, mode));
}
// The value a stroke of colour (0 to 15) stores: black as 16, since 0 is no
// pixel.
EMSCRIPTEN_KEEPALIVE int paint_colour_value(int colour) { return scftool::StoredColour(colour); }
// The colour the cell shows (-1 off the grid or for no pixel).
EMSCRIPTEN_KEEPALIVE int paint_colour_at(int a, int b) {
  if (a < 0 || a >= SpriteSide || b < 0 || b >= SpriteSide) return paint::kNoPixel;
  return paint::ShownColour(g_painter.sprite.Pixels[CellIndex(a, b)]);
}
// The value stored in the cell, as a byte of the file shows it.
EMSCRIPTEN_KEEPALIVE int paint_value_at(int a, int b) {
  return g_painter.sprite.Pixels[CellIndex(a, b)];
}

// -- the pictures ------------------------------------------------------------

// The grid's colours row by row, as the grid shows them, kGridNoPixel for
// no pixel.
EMSCRIPTEN_KEEPALIVE const uint8_t* paint_grid() { return GridOf(g_painter.sprite); }

// The sixteen frames of the sprite as the viewer loads it, as the sheet of
// scftool frames; 0 with the reason in paint_text when they cannot be built.
EMSCRIPTEN_KEEPALIVE int paint_build() {
  scftool::FrameSet set = scftool::BuildFrameSet(scftool::AsLoaded(g_painter.sprite));
  if (!set.built) {
    g_painter.text = set.message;
    return 0;
  }
  g_painter.frames.assign(set.frames.begin(), set.frames.end());
  host::IndexedImage sheet = scftool::FrameSheet(g_painter.frames);
  std::memcpy(g_painter.sheet, sheet.pixels.data(), sizeof g_painter.sheet);
  for (int y = 0; y < kSheetHeight; ++y) {
    for (int x = 0; x < kSheetWidth; ++x) {
      std::memcpy(g_painter.sheetRgba[y][x], g_painter.palette[g_painter.sheet[y][x] & 15], 3);
      g_painter.sheetRgba[y][x][3] = 255;
    }
  }
  return 1;
}
EMSCRIPTEN_KEEPALIVE const uint8_t* paint_sheet() { return &g_painter.sheet[0][0]; }

// The last build's sheet as a PNG file, or its frames as a looping GIF of
// a frame every 0.2 s, as scftool frames writes them, in the buffer; the
// count of bytes.
EMSCRIPTEN_KEEPALIVE int paint_sheet_png() {
  g_painter.buffer = host::EncodeLeanPalettePng(scftool::FrameSheet(g_painter.frames));
  return static_cast<int>(g_painter.buffer.size());
}
EMSCRIPTEN_KEEPALIVE int paint_gif() {
  constexpr int kGifDelay = 20;  // centiseconds, as scftool frames
  g_painter.buffer = paint::LoopingGif(g_painter.frames, kGifDelay);
  return static_cast<int>(g_painter.buffer.size());
}
// For game engines, with scftool frames' choices, as one zip in the buffer;
// the count of its bytes, or 0 with the reason in paint_text.
// The sheet BASE.png (the buffer holds BASE in UTF-8) and the data files of
// dataKinds (bit 0 .json, 1 .tres, 2 .atlas), as scftool frames -o BASE.png
// --data writes them.
EMSCRIPTEN_KEEPALIVE int paint_engine_zip(int scale, int squareAspect, int transparent,
                                          int dataKinds) {
  std::vector<scftool::DataKind> kinds;
  for (scftool::DataKind kind :
       {scftool::DataKind::kJson, scftool::DataKind::kTres, scftool::DataKind::kAtlas}) {
    if ((dataKinds >> static_cast<int>(kind) & 1) != 0) kinds.push_back(kind);
  }
  std::string zip;
  return ZipInBuffer(paint::EngineZip(scftool::AsLoaded(g_painter.sprite),
                                      ChoicesOf(scale, squareAspect, transparent), g_painter.buffer,
                                      kinds, zip, g_painter.text),
                     zip);
}
// frame-01.png to frame-16.png, as scftool frames --dir writes them.
EMSCRIPTEN_KEEPALIVE int paint_frames_zip(int scale, int squareAspect, int transparent) {
  std::string zip;
  return ZipInBuffer(
      paint::FramesZip(scftool::AsLoaded(g_painter.sprite),
                       ChoicesOf(scale, squareAspect, transparent), zip, g_painter.text),
      zip);
}
EMSCRIPTEN_KEEPALIVE const uint8_t* paint_sheet_rgba() { return &g_painter.sheetRgba[0][0][0]; }
EMSCRIPTEN_KEEPALIVE int paint_sheet_width() { return kSheetWidth; }
EMSCRIPTEN_KEEPALIVE int paint_sheet_height() { return kSheetHeight; }

// -- a picture brought in ------------------------------------------------------

// Why a picture the browser decoded at this size is refused, as scftool
// import refuses it; "" when it is taken.
EMSCRIPTEN_KEEPALIVE const char* paint_picture_refusal(int width, int height) {
  g_painter.text = scftool::SizeRefusal(static_cast<uint64_t>(std::max(width, 0)),
                                        static_cast<uint64_t>(std::max(height, 0)));
  return g_painter.text.c_str();
}

// Where the page puts the picture's RGBA, width x height x 4 bytes; kept
// until the next picture, so that each choice makes its cells from it.
EMSCRIPTEN_KEEPALIVE uint8_t* paint_picture_buffer(int width, int height) {
  if (*paint_picture_refusal(width, height) != 0) return nullptr;  // only a size taken
  g_painter.picture.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
  return g_painter.picture.data();
}

// The sprite's cells from the picture, as scftool import makes them with
// the same choices (placement: 0 fit, 1 crop at (x, y), 2 top left;
// dither: 0 none, 1 ordered, 2 diffusion): 1, or 0 with the refusal in
// paint_text and the cells as they were.
EMSCRIPTEN_KEEPALIVE int paint_picture_cells(int width, int height, int placement, int x, int y,
                                             int dither, int alpha) {
  if (static_cast<size_t>(width) * static_cast<size_t>(height) * 4 != g_painter.picture.size()) {
    g_painter.text = "no picture of that size";
    return 0;
  }
  static const scftool::Placement kPlacements[] = {
      scftool::Placement::kFit, scftool::Placement::kCrop, scftool::Placement::kTopLeft};
  static const scftool::Dither kDithers[] = {scftool::Dither::kNone, scftool::Dither::kOrdered,
                                             scftool::Dither::kDiffusion};
  scftool::CellChoices choices;
  choices.placement = kPlacements[std::clamp(placement, 0, 2)];
  choices.cropX = x;
  choices.cropY = y;
  choices.dither = kDithers[std::clamp(dither, 0, 2)];
  choices.alpha = std::clamp(alpha, 0, 255);
  scftool::ColourMapping mapping;
  return Changed(scftool::PictureToCells(g_painter.picture.data(), width, height, choices,
                                         g_painter.sprite.Pixels, mapping, g_painter.text));
}

// -- where cells go ----------------------------------------------------------

// The box pixel (y * 41 + x) cell index lands on in each frame, -1 outside.
EMSCRIPTEN_KEEPALIVE const int16_t* paint_cell_places(int cell) {
  HavePlaces();
  for (size_t k = 0; k < 16; ++k)
    g_painter.list[k] = g_painter.places[k][static_cast<size_t>(cell)];
  return g_painter.list.data();
}

// The cells that land on box pixel p of frame k, in paint_list: first the
// one that shows there, if any, then the others in the grid's order. Their
// count.
EMSCRIPTEN_KEEPALIVE int paint_pixel_cells(int k, int p) {
  HavePlaces();
  int count = 0;
  int16_t shows = paint::kOutside;
  if (paint::FindShownCells(scftool::AsLoaded(g_painter.sprite), g_painter.shown)) {
    shows = g_painter.shown[static_cast<size_t>(k)][static_cast<size_t>(p)];
  }
  if (shows != paint::kOutside) g_painter.list[static_cast<size_t>(count++)] = shows;
  for (int i = 0; i < SpriteCells; ++i) {
    if (i != shows && g_painter.places[static_cast<size_t>(k)][static_cast<size_t>(i)] == p) {
      g_painter.list[static_cast<size_t>(count++)] = static_cast<int16_t>(i);
    }
  }
  return count;
}
EMSCRIPTEN_KEEPALIVE const int16_t* paint_list() { return g_painter.list.data(); }

// For each cell index, bit k set when the cell is drawn but lost in frame k.
EMSCRIPTEN_KEEPALIVE const uint16_t* paint_lost_cells() {
  if (!HavePlaces()) return nullptr;
  SpriteRecord loaded = scftool::AsLoaded(g_painter.sprite);
  if (!paint::FindShownCells(loaded, g_painter.shown)) return nullptr;
  paint::FindLostCells(loaded, g_painter.places, g_painter.shown, g_painter.lost);
  return g_painter.lost.data();
}

// -- the file ----------------------------------------------------------------

// A new file of one blank record with the empty name.
EMSCRIPTEN_KEEPALIVE void paint_new() { NewFile(); }

// Whether the buffer (as paint_open takes it) holds a sprite file: the
// number of its records, or 0 with the refusal in paint_text. Nothing
// changes.
EMSCRIPTEN_KEEPALIVE int paint_check_file(int nameLength) {
  return static_cast<int>(RecordsInBuffer(nameLength).size());
}

// Paints the file in the buffer: the number of records, or 0 with the
// refusal in paint_text, the file being painted as it was.
EMSCRIPTEN_KEEPALIVE int paint_open(int nameLength) {
  std::vector<SpriteRecord> records = RecordsInBuffer(nameLength);
  if (records.empty()) return 0;
  g_painter.file = records;
  paint::ViewerChoice choice = paint::ViewerChoiceOf(records);
  g_painter.editing = choice.index >= 0 ? static_cast<size_t>(choice.index) : 0;
  g_painter.sprite = records[g_painter.editing];
  return static_cast<int>(records.size());
}

EMSCRIPTEN_KEEPALIVE int paint_record_count() { return static_cast<int>(g_painter.file.size()); }
EMSCRIPTEN_KEEPALIVE int paint_editing() { return static_cast<int>(g_painter.editing); }
// Record i's name, quoted as scftool shows it.
EMSCRIPTEN_KEEPALIVE const char* paint_record_name(int i) {
  g_painter.text = scftool::QuotedName(RecordAt(i));
  return g_painter.text.c_str();
}
// The cells record i draws, as scftool list counts them.
EMSCRIPTEN_KEEPALIVE int paint_record_cells(int i) {
  return scftool::SummariseCells(RecordAt(i)).count;
}
// Record i's colours row by row, for its small picture.
EMSCRIPTEN_KEEPALIVE const uint8_t* paint_record_grid(int i) { return GridOf(RecordAt(i)); }
// Changes the file's records at the one painted, which follows (0 adds an
// empty record at the end, 1 duplicates, 2 deletes, 3 moves up, 4 down): 0
// with why in paint_text when it cannot be made.
EMSCRIPTEN_KEEPALIVE int paint_change_records(int change) {
  if (change < 0 || change > static_cast<int>(paint::RecordChange::kDown)) return 0;
  g_painter.file[g_painter.editing] = g_painter.sprite;
  if (!paint::ChangeRecords(g_painter.file, g_painter.editing,
                            static_cast<paint::RecordChange>(change), g_painter.text)) {
    return 0;
  }
  g_painter.sprite = g_painter.file[g_painter.editing];
  return 1;
}
// Paints record i of the file instead; the one painted so far keeps its
// changes in the file.
EMSCRIPTEN_KEEPALIVE void paint_pick(int i) {
  g_painter.file[g_painter.editing] = g_painter.sprite;
  g_painter.editing = static_cast<size_t>(i);
  g_painter.sprite = g_painter.file[g_painter.editing];
}

// Which record the viewer would load from the file Save writes (-1: none),
// and why in paint_text.
EMSCRIPTEN_KEEPALIVE int paint_viewer_choice() {
  paint::ViewerChoice choice = paint::ViewerChoiceOf(FileWithSprite());
  g_painter.text = choice.says;
  g_painter.words = choice.words;
  return choice.index;
}
// What scftool list would say of that choice, as the last paint_viewer_choice found.
EMSCRIPTEN_KEEPALIVE const char* paint_loader_words() { return g_painter.words.c_str(); }

// The buffer holds the name typed, in UTF-8; 0 with the reason in paint_text.
EMSCRIPTEN_KEEPALIVE int paint_set_name() {
  return Changed(paint::SetName(g_painter.sprite, g_painter.buffer, g_painter.text));
}

// The sprite's name as text.
EMSCRIPTEN_KEEPALIVE const char* paint_name_text() {
  g_painter.text = paint::NameText(g_painter.sprite);
  return g_painter.text.c_str();
}

// The file's bytes in the buffer, with the sprite in its place; their count.
EMSCRIPTEN_KEEPALIVE int paint_save() {
  g_painter.buffer = paint::FileBytes(FileWithSprite());
  return static_cast<int>(g_painter.buffer.size());
}

// For the page's storage: the file as opened, without the sprite's changes,
// in the buffer; its count of bytes.
EMSCRIPTEN_KEEPALIVE int paint_file_bytes() {
  g_painter.buffer = paint::FileBytes(g_painter.file);
  return static_cast<int>(g_painter.buffer.size());
}

// Back from storage: the buffer holds the file as paint_file_bytes gave it;
// the sprite becomes its record `editing` (the page then puts back the
// sprite as it was painted). 0 if the bytes are not such a file.
EMSCRIPTEN_KEEPALIVE int paint_restore(int editing) {
  std::vector<SpriteRecord> records;
  std::string ignored;
  if (!paint::SplitSpriteFile(g_painter.buffer, "", records, ignored) || editing < 0 ||
      static_cast<size_t>(editing) >= records.size()) {
    return 0;
  }
  g_painter.file = records;
  g_painter.editing = static_cast<size_t>(editing);
  g_painter.sprite = records[g_painter.editing];
  return 1;
}

// -- the page's storage -------------------------------------------------------

EMSCRIPTEN_KEEPALIVE int paint_step_limit() { return static_cast<int>(paint::kStepLimit); }
EMSCRIPTEN_KEEPALIVE double paint_max_file_bytes() {
  return static_cast<double>(paint::kMaxFileRecords * sizeof(SpriteRecord));
}
// The lengths that stand for a value storage did not have and for the file
// the module holds, in the packed state.
EMSCRIPTEN_KEEPALIVE uint32_t paint_packed_absent() { return paint::kAbsent; }
EMSCRIPTEN_KEEPALIVE uint32_t paint_packed_held() { return paint::kHeld; }
// The refusal of a file of size bytes, its name in the buffer, in paint_text.
EMSCRIPTEN_KEEPALIVE void paint_refuse_size(double size) {
  g_painter.text = paint::TooLarge(g_painter.buffer, size);
}

// Back from storage: the buffer holds the state packed as CheckStoredState
// reads it, checked before anything is used. What checks is painted: the
// file and the record (or the sprite as a file of its own, or a new file),
// the sprite (or the record as the file has it). Bit 1 set when the file
// checked, 2 the sprite, 4 the undo history; what did not in paint_text.
EMSCRIPTEN_KEEPALIVE int paint_restore_state() {
  paint::StoredState state = paint::CheckStoredState(g_painter.buffer, g_painter.file.size());
  g_painter.text = state.trouble;
  if (state.fileChecks) {
    if (!state.fileHeld) g_painter.file = std::move(state.file);
    g_painter.editing = state.editing;
  } else if (state.spriteChecks) {
    g_painter.file = {state.sprite};
    g_painter.editing = 0;
  } else {
    NewFile();
  }
  g_painter.sprite = state.spriteChecks ? state.sprite : g_painter.file[g_painter.editing];
  return (state.fileChecks ? 1 : 0) | (state.spriteChecks ? 2 : 0) | (state.historyChecks ? 4 : 0);
}

// The buffer holds three sprites' pixels: a step's start, its end and the
// pixels it now lands on; the third takes the cells the step changed.
// Whether it changed.
EMSCRIPTEN_KEEPALIVE int paint_merge_step() {
  using Cells = int8_t[SpriteCells];
  if (g_painter.buffer.size() != 3 * paint::kStepBytes) return 0;
  auto* cells = reinterpret_cast<Cells*>(g_painter.buffer.data());
  return Changed(paint::MergeStep(cells[0], cells[1], cells[2]));
}

}  // extern "C"
