// The machine's screen in a web page. The page (web/site) draws the colour
// numbers it is handed on a canvas with the palette it is given, and queues
// the keys typed on it. Waiting for a key suspends the program through
// Asyncify until the page has one, so a page that waits runs nothing at all.
#include <emscripten.h>

#include <memory>
#include <string>

#include "platform/core/Palette.h"
#include "platform/host/displays/DisplayTable.h"
#include "platform/host/displays/web/TextPicture.h"
#include "platform/host/pc/MachineState.h"

// The page's side, Module.scfviewPage (web/site/page.js).
// clang-format off
EM_JS(void, scfview_page_palette, (const uint32_t* colours, int count), {
  Module.scfviewPage.palette(HEAPU32.slice(colours >> 2, (colours >> 2) + count));
});
EM_JS(void, scfview_page_open, (int square), {
  Module.scfviewPage.open(square != 0);
});
EM_JS(void, scfview_page_present, (const uint8_t* pixels, int width, int height), {
  Module.scfviewPage.present(HEAPU8.subarray(pixels, pixels + width * height), width, height);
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
// clang-format on

namespace host {
namespace {

// The kinds of key as the page numbers them.
constexpr int kPageCharacter = 0, kPageExtended = 1;

class WebDisplay final : public Display {
 public:
  explicit WebDisplay(bool square) : square_(square) { scfview_page_palette(kDefaultPalette, 16); }

  bool OpenGraphics(const GraphicsScreen&) override {
    outputSinceGraphics_.clear();
    scfview_page_open(square_);
    return true;
  }

  // Back in text mode: the monitor shows the text screen.
  void CloseGraphics() override { ShowTextScreen(TheMachine().text); }

  void Present(const GraphicsScreen& screen) override {
    scfview_page_present(&screen.pixels[0][0], kScreenWidth, kScreenHeight);
  }

  KeyEvent WaitKey() override {
    int key = scfview_page_next_key();
    int kind = key >> 8;
    auto code = static_cast<uint8_t>(key & 0xFF);
    if (kind == kPageCharacter) return CharacterKey(code);
    if (kind == kPageExtended) return ExtendedKey(code);
    return BreakKey();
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
    DrawTextScreen(text, picture_);
    scfview_page_show_text(&picture_[0][0], kTextPictureWidth, kTextPictureHeight,
                           &text.chars[0][0], kTextColumns, kTextRows, square_);
  }

  bool square_;
  std::string outputSinceGraphics_;
  uint8_t picture_[kTextPictureHeight][kTextPictureWidth]{};
};

std::unique_ptr<Display> Create(const SettingValues& settings) {
  return std::make_unique<WebDisplay>(settings.Get(kAspectSetting) == kAspectSquare);
}

const SettingRow* const kSettings[] = {&kAspectSetting, nullptr};

}  // namespace

// Only when named: the page's script names it (web/pre.js).
extern const DisplayEntry kWebDisplay = {
    "web", "a canvas in the web page built from web/", true, kSettings, nullptr, Create};

}  // namespace host
