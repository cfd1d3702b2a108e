// The machine's screen in a web page. The page (web/site) draws the colour
// numbers it is handed on a canvas with the palette given here, and queues
// the keys typed on it. Waiting for a key suspends the program through
// Asyncify until the page has one, so a page that waits runs nothing at all;
// a long key script gives the page control back between slices of it.
#include <emscripten.h>

#include <memory>
#include <string>

#include "platform/core/Palette.h"
#include "platform/host/displays/DisplayTable.h"
#include "platform/host/displays/web/TextPicture.h"
#include "platform/host/pc/MachineState.h"
#include "platform/host/png/LeanPng.h"
#include "platform/host/run/Settings.h"

// The page's side, Module.scfviewPage (web/site/page.js).
// clang-format off
EM_JS(void, scfview_page_palette, (const uint32_t* colours, int count), {
  Module.scfviewPage.palette(HEAPU32.slice(colours >> 2, (colours >> 2) + count));
});
EM_JS(void, scfview_page_open, (int square), {
  Module.scfviewPage.open(square != 0);
});
// The picture is handed over as a way to read it, since the page draws only
// the latest of several presented in one slice; area is the box drawn last.
EM_JS(void, scfview_page_present, (const uint8_t* pixels, int width, int height,
                                   int left, int top, int right, int bottom), {
  Module.scfviewPage.present(function() { return HEAPU8.subarray(pixels, pixels + width * height); },
                             width, height, {left: left, top: top, right: right, bottom: bottom});
});
EM_JS(void, scfview_page_show_text, (const uint8_t* pixels, int width, int height,
                                     const uint8_t* chars, int columns, int rows, int square), {
  Module.scfviewPage.showText(HEAPU8.subarray(pixels, pixels + width * height), width, height,
                              HEAPU8.slice(chars, chars + columns * rows), columns, rows,
                              square != 0);
});
// The next key as kind * 256 + code. The page calls back at once when it has
// one queued, else when one is typed; meanwhile the program is unwound.
// Exiting after a wait throws ExitStatus out of the rewind: that is the
// process ending as it should, so it stops here rather than in the page.
EM_JS(int, scfview_page_next_key, (), {
  return Asyncify.handleSleep(function(wakeUp) {
    Module.scfviewPage.nextKey(function(key) {
      try {
        wakeUp(key);
      } catch (e) {
        if (!(e instanceof ExitStatus)) throw e;
      }
    });
  });
});
// The page has the thread for a moment (its events, a frame drawn), then
// the program goes on.
EM_JS(void, scfview_page_breathe, (), {
  return Asyncify.handleSleep(function(wakeUp) {
    Module.scfviewPage.breathe(function() {
      try {
        wakeUp();
      } catch (e) {
        if (!(e instanceof ExitStatus)) throw e;
      }
    });
  });
});
// The key script's word for a key the program took, for the page's address.
EM_JS(void, scfview_page_took_key, (const char* word), {
  Module.scfviewPage.tookKey(UTF8ToString(word));
});
EM_JS(void, scfview_page_picture_png, (const char* bytes, int size), {
  Module.scfviewPage.picturePng(HEAPU8.slice(bytes, bytes + size));
});
// clang-format on

namespace host {
namespace {

// The kinds of key as the page numbers them.
constexpr int kPageCharacter = 0, kPageExtended = 1;

// How long the program runs on without a key before the page has the
// thread again: short enough that the page answers at once.
constexpr double kSliceMilliseconds = 8;

// The picture last handed to the page, for "Save picture". The text
// picture is kept here rather than in the display so that it outlives the
// run's end, when the page still shows it.
struct Shown {
  const uint8_t* pixels = nullptr;
  int width = 0, height = 0;
};
Shown g_shown;
uint8_t g_textPicture[kTextPictureHeight][kTextPictureWidth];

class WebDisplay final : public Display {
 public:
  // The page draws both screens with the machine's palette.
  explicit WebDisplay(bool square) : square_(square) { scfview_page_palette(kDefaultPalette, 16); }

  bool OpenGraphics(const GraphicsScreen&) override {
    outputSinceGraphics_.clear();
    scfview_page_open(square_);
    sliceStart_ = emscripten_get_now();
    return true;
  }

  // Back in text mode: the monitor shows the text screen.
  void CloseGraphics() override { ShowTextScreen(TheMachine().text); }

  void Present(const GraphicsScreen& screen) override {
    g_shown = {&screen.pixels[0][0], kScreenWidth, kScreenHeight};
    const ScreenArea& area = screen.lastDrawn;
    scfview_page_present(&screen.pixels[0][0], kScreenWidth, kScreenHeight, area.left, area.top,
                         area.right, area.bottom);
    // Presented before every key; keys of the script come without a wait.
    if (emscripten_get_now() - sliceStart_ >= kSliceMilliseconds) {
      scfview_page_breathe();
      sliceStart_ = emscripten_get_now();
    }
  }

  KeyEvent WaitKey() override {
    int key = scfview_page_next_key();
    sliceStart_ = emscripten_get_now();
    int kind = key >> 8;
    auto code = static_cast<uint8_t>(key & 0xFF);
    KeyEvent event = kind == kPageCharacter  ? CharacterKey(code)
                     : kind == kPageExtended ? ExtendedKey(code)
                                             : BreakKey();
    scfview_page_took_key(KeyScriptWord(event).c_str());
    return event;
  }

  void WriteOutput(const char* bytes, size_t count) override {
    outputSinceGraphics_.append(bytes, count);
    WriteToStandardOutput(bytes, count);
  }

  // The end: the page shows the text screen. If the program left the
  // graphics screen up, what it and its runtime wrote since ("^C", the
  // runtime error's line) is what DOS would write over the picture; the
  // page shows that on a text screen of its own, where it can be read.
  void Shutdown() override {
    const MachineState& m = TheMachine();
    if (!m.graphicsShown) return ShowTextScreen(m.text);
    TextScreen after{};
    WriteOnBlankScreen(after, outputSinceGraphics_.data(), outputSinceGraphics_.size(),
                       m.startAttribute);
    ShowTextScreen(after);
  }

 private:
  void ShowTextScreen(const TextScreen& text) {
    DrawTextScreen(text, g_textPicture);
    g_shown = {&g_textPicture[0][0], kTextPictureWidth, kTextPictureHeight};
    scfview_page_show_text(&g_textPicture[0][0], kTextPictureWidth, kTextPictureHeight,
                           &text.chars[0][0], kTextColumns, kTextRows, square_);
  }

  bool square_;
  double sliceStart_ = 0;
  std::string outputSinceGraphics_;
};

std::unique_ptr<Display> Create(const DisplaySettings& settings) {
  return std::make_unique<WebDisplay>(settings.Get(kAspectSetting) == kAspectSquare);
}

const DisplaySetting* const kSettings[] = {&kAspectSetting, nullptr};

}  // namespace

// Only when named: the page's script names it (web/pre.js).
extern const DisplayEntry kWebDisplay = {
    "web", "a canvas in the web page built from web/", true, kSettings, nullptr, Create};

}  // namespace host

// "Save picture": the picture the page shows, as a palette PNG of its
// colour numbers with the machine's palette, handed to the page. Called by
// the page while the program waits, or after it has ended.
extern "C" EMSCRIPTEN_KEEPALIVE void scfview_save_picture() {
  const host::Shown& shown = host::g_shown;
  if (shown.pixels == nullptr) return;
  host::IndexedImage image{shown.width, shown.height, {}};
  image.pixels.assign(shown.pixels, shown.pixels + static_cast<size_t>(shown.width) * shown.height);
  std::string png = host::EncodeLeanPalettePng(image);
  scfview_page_picture_png(png.data(), static_cast<int>(png.size()));
}
