// The machine's screen in a web page. The page (web/site) draws the colour
// numbers it is handed on a canvas with the palette it is given, and hands
// over the keys typed on it as the browser describes them (WebKeys.h).
// Waiting for a key suspends the program through Asyncify until the page has
// one, so a page that waits runs nothing at all; a long key script gives the
// page control back between slices of it.
#include <emscripten.h>

#include <memory>
#include <string>

#include "platform/core/Palette.h"
#include "platform/host/displays/DisplayTable.h"
#include "platform/host/displays/Utf8.h"
#include "platform/host/displays/web/TextPicture.h"
#include "platform/host/displays/web/WebKeys.h"
#include "platform/host/pc/CodePage437.h"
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
                                     const char* text, int length, int square), {
  Module.scfviewPage.showText(HEAPU8.subarray(pixels, pixels + width * height), width, height,
                              new TextDecoder().decode(HEAPU8.subarray(text, text + length)),
                              square != 0);
});
// The next key as PageKeyCode gave it. The page calls back at once when it has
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

// A key for the page to keep until the program reads it: kind * 256 + code.
int PageKeyCode(KeyEvent key) { return static_cast<int>(key.kind) << 8 | key.code; }
KeyEvent KeyOfPageCode(int code) {
  return {static_cast<KeyEvent::Kind>(code >> 8), static_cast<uint8_t>(code & 0xFF)};
}

// The text screen as text, for the page to give screen readers: a line a
// row without its trailing blanks, control characters as blanks.
std::string TextOf(const TextScreen& text) {
  std::string out;
  for (int row = 0; row < kTextRows; ++row) {
    if (row > 0) out += '\n';
    int end = kTextColumns;
    auto blank = [](uint8_t c) { return c <= ' ' || c == 0xFF; };  // 255: no-break space
    while (end > 0 && blank(text.chars[row][end - 1])) --end;
    for (int column = 0; column < end; ++column) {
      uint8_t c = text.chars[row][column];
      AppendCharacter(out, c < ' ' ? ' ' : UnicodeOfCp437(c));
    }
  }
  return out;
}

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
    KeyEvent key = KeyOfPageCode(scfview_page_next_key());
    sliceStart_ = emscripten_get_now();
    scfview_page_took_key(KeyScriptWord(key).c_str());
    return key;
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
    std::string shown = TextOf(text);
    scfview_page_show_text(&g_textPicture[0][0], kTextPictureWidth, kTextPictureHeight,
                           shown.data(), static_cast<int>(shown.size()), square_);
  }

  bool square_;
  double sliceStart_ = 0;
  std::string outputSinceGraphics_;
};

std::unique_ptr<Display> Create(const SettingValues& settings) {
  return std::make_unique<WebDisplay>(settings.Get(kAspectSetting) == kAspectSquare);
}

const SettingRow* const kSettings[] = {&kAspectSetting, nullptr};

}  // namespace

// A keydown the page saw (page.js, sendKey), as the key the program will
// read: what the page keeps for WaitKey; -1 when the PC has no such key,
// which the page then leaves to the browser. The page first writes the key
// value (KeyboardEvent.key) where scfview_page_key_value says. Pure, so the
// page may ask while the program waits.
namespace {
std::string pageKeyValue;
}  // namespace
extern "C" EMSCRIPTEN_KEEPALIVE char* scfview_page_key_value(int length) {
  pageKeyValue.assign(static_cast<size_t>(length), '\0');
  return pageKeyValue.data();
}
extern "C" EMSCRIPTEN_KEEPALIVE int scfview_page_key(int ctrl, int alt, int altGraph,
                                                     int composing) {
  std::optional<HostKey> hostKey =
      WebKeyOf({pageKeyValue, ctrl != 0, alt != 0, altGraph != 0, composing != 0});
  std::optional<KeyEvent> pcKey = hostKey ? PcKeyOf(*hostKey) : std::nullopt;
  return pcKey ? PageKeyCode(*pcKey) : -1;
}

// "Save picture": the picture the page shows, as a palette PNG of its
// colour numbers with the machine's palette, handed to the page. Called by
// the page while the program waits, or after it has ended.
extern "C" EMSCRIPTEN_KEEPALIVE void scfview_save_picture() {
  if (g_shown.pixels == nullptr) return;
  IndexedImage image{g_shown.width, g_shown.height, {}};
  image.pixels.assign(g_shown.pixels,
                      g_shown.pixels + static_cast<size_t>(g_shown.width) * g_shown.height);
  std::string png = EncodeLeanPalettePng(image);
  scfview_page_picture_png(png.data(), static_cast<int>(png.size()));
}

// Only when named: the page's script names it (web/pre.js).
extern const DisplayEntry kWebDisplay = {
    "web", "a canvas in the web page built from web/", true, kSettings, nullptr, Create};

}  // namespace host
