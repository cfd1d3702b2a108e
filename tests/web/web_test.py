#!/usr/bin/env python3
"""The web page in a real headless Chromium: real key presses, the canvas read
back in colour numbers and compared pixel for pixel with the native program's
headless snapshots of the same keys.

Usage: web_test.py --site SITE --scfview SCFVIEW [unittest arguments, e.g. FramesTest]
Exits 77 (skipped), saying why, when the site was not built (no emscripten)
or there is no chromium.
"""
import argparse
import base64
import json
import os
import shutil
import struct
import subprocess
import sys
import threading
import time
import unittest
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [HERE, os.path.join(HERE, "..", "..", "web")]
import devtools  # noqa: E402
import native  # noqa: E402
import serve  # noqa: E402

SKIPPED = 77
OPTIONS = None
EXAMPLES = os.path.join(native.ROOT, "examples")

# Real keys (key, code, Windows key code, text, modifiers) and the key script
# word that gives the native program the same.
SHIFT, CTRL = 8, 2
KEYS = {
    "right": (("ArrowRight", "ArrowRight", 39, None, 0), "right"),
    "left": (("ArrowLeft", "ArrowLeft", 37, None, 0), "left"),
    "M": (("M", "KeyM", 77, "M", SHIFT), "M"),
    "K": (("K", "KeyK", 75, "K", SHIFT), "K"),
    "m": (("m", "KeyM", 77, "m", 0), "m"),
    "space": ((" ", "Space", 32, " ", 0), "space"),
    "down": (("ArrowDown", "ArrowDown", 40, None, 0), "down"),
    "pgdn": (("PageDown", "PageDown", 34, None, 0), "pgdn"),
    "f5": (("F5", "F5", 116, None, 0), "f5"),
    "esc": (("Escape", "Escape", 27, None, 0), "esc"),
    "ctrl+c": (("c", "KeyC", 67, None, CTRL), "break"),
}
# Characters each key gives the program: an extended key is two.
TWO_CHARACTERS = {"right", "left", "down", "pgdn", "f5"}

# Reads the canvas back as colour numbers (255: not a palette colour).
READ_CANVAS = """(() => {
  const canvas = document.getElementById('screen');
  const rgba = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
  const palette = new Map(%s.map((rgb, index) => [rgb, index]));
  const out = new Uint8Array(canvas.width * canvas.height);
  for (let i = 0; i < out.length; ++i) {
    const rgb = (rgba[4 * i] << 16) | (rgba[4 * i + 1] << 8) | rgba[4 * i + 2];
    out[i] = palette.has(rgb) ? palette.get(rgb) : 255;
  }
  let text = '';
  for (let i = 0; i < out.length; i += 8192) {
    text += String.fromCharCode.apply(null, out.subarray(i, i + 8192));
  }
  return { width: canvas.width, height: canvas.height, pixels: btoa(text) };
})()""" % json.dumps(native.PALETTE)

# Installed before the page's own scripts: which keys the page kept for
# itself, as seen once the key has gone through the page.
WATCH_KEYS = """
window.__keys = [];
window.addEventListener('keydown', (e) => window.__keys.push([e.key, e.defaultPrevented]));
window.__tasks = [];
new PerformanceObserver((list) => {
  for (const task of list.getEntries()) window.__tasks.push([task.startTime, task.duration]);
}).observe({ type: 'longtask' });
"""


class Site:
    """A site folder served on 127.0.0.1 for the length of a test class."""

    def __init__(self, folder):
        self.server = serve.make_server(folder)
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()
        self.url = f"http://127.0.0.1:{self.server.server_address[1]}/"

    def close(self):
        self.server.shutdown()
        self.server.server_close()


class PageTest(unittest.TestCase):
    expected_problem = ""

    @classmethod
    def setUpClass(cls):
        cls.browser = devtools.Browser()
        cls.site = Site(OPTIONS.site)
        cls.folders = native.temporary_folder()

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()
        cls.site.close()
        cls.folders.cleanup()

    def setUp(self):
        self.page = self.browser.open_page()
        self.page.send("Page.addScriptToEvaluateOnNewDocument", {"source": WATCH_KEYS})
        self.origin = self.site.url

    def tearDown(self):
        self.assert_no_script_error()
        self.assert_same_origin_only()
        self.page.send("Page.close")

    # -- the page ------------------------------------------------------------

    def open(self, query="", site=None):
        self.origin = (site or self.site).url
        self.page.navigate(self.origin + query)
        self.wait_settled()

    def wait_settled(self, waits=None):
        """Until the program waits for a key (for the waits-th time) or has ended."""
        condition = ("['waiting', 'ended'].includes(document.body.dataset.state)"
                     if waits is None else
                     f"document.body.dataset.state == 'ended' || "
                     f"(document.body.dataset.state == 'waiting' && "
                     f"document.body.dataset.waits == '{waits}')")
        self.page.wait_for(condition)

    def state(self):
        return self.page.evaluate("({...document.body.dataset})")

    def press(self, name):
        """Presses the key and waits until the program has taken it."""
        before = self.state()
        self.page.press(*KEYS[name][0])
        if before.get("state") == "waiting":
            self.wait_settled(int(before["waits"]) + 1)

    def canvas(self):
        shown = self.page.evaluate(READ_CANVAS)
        return shown["width"], shown["height"], base64.b64decode(shown["pixels"])

    def text_screen(self):
        text = self.page.evaluate("document.getElementById('text-screen').textContent")
        return (text.split("\n") + [""] * 25)[:25]

    def problem(self):
        return self.page.evaluate("document.getElementById('problem').textContent")

    def choose_file(self, path):
        runs = int(self.state()["runs"])
        document = self.page.send("DOM.getDocument")["root"]["nodeId"]
        node = self.page.send("DOM.querySelector", {"nodeId": document,
                                                    "selector": "#sprite-file"})["nodeId"]
        self.page.send("DOM.setFileInputFiles", {"nodeId": node, "files": [path]})
        # A new run starts: its first wait or its end.
        self.page.wait_for(f"document.body.dataset.runs == '{runs + 1}'")
        self.wait_settled()

    # -- comparisons -----------------------------------------------------------

    def assert_screen(self, expected, what):
        width, height, pixels = self.canvas()
        self.assertEqual((width, height), expected[:2], what)
        if pixels != expected[2]:
            wrong = [i for i in range(len(pixels)) if pixels[i] != expected[2][i]]
            first = wrong[0]
            self.fail(f"{what}: {len(wrong)} pixels differ, the first at "
                      f"({first % width}, {first // width}): page {pixels[first]}, "
                      f"native {expected[2][first]}")

    def assert_text_screen(self, lines, what):
        self.assertEqual(self.text_screen(), lines, what)
        self.assert_screen(native.text_picture(lines), what + " (pixels)")

    def assert_no_script_error(self):
        exceptions = self.page.events_of("Runtime.exceptionThrown")
        self.assertEqual(exceptions, [], "script errors on the page")
        # Warnings of the test's own canvas reads (no url) are not the page's.
        logged = [e["entry"] for e in self.page.events_of("Log.entryAdded")
                  if e["entry"]["level"] == "error"
                  or (e["entry"]["level"] == "warning" and e["entry"].get("url"))]
        self.assertEqual(logged, [], "errors logged by the page")
        console = [c for c in self.page.events_of("Runtime.consoleAPICalled")
                   if c["type"] in ("error", "warning", "assert")]
        self.assertEqual(console, [], "console errors")
        self.assertEqual(self.problem(), self.expected_problem, "problem shown on the page")

    def assert_same_origin_only(self):
        urls = [r["request"]["url"] for r in self.page.events_of("Network.requestWillBeSent")]
        self.assertTrue(urls, "the page requested nothing?")
        elsewhere = [u for u in urls if not u.startswith(self.origin)]
        self.assertEqual(elsewhere, [], "requests that left the page's origin")

    def native(self, sprite=None, keys=(), env=None, sprite_path="test.SCF"):
        folder = os.path.join(self.folders.name, f"{self.id()}-{time.monotonic_ns()}")
        os.makedirs(folder)
        environment = dict(env or {})
        if keys:
            environment["SCFVIEW_KEYS"] = " ".join(KEYS[k][1] for k in keys)
        if sprite is None and sprite_path:
            with open(os.path.join(EXAMPLES, sprite_path), "rb") as f:
                sprite = f.read()
        return native.run_native(OPTIONS.scfview, folder, sprite, environment)


def read_rgb_png(path):
    """(width, grey levels) of an 8-bit RGB or RGBA PNG, such as a screenshot."""
    width, _, channels, pixels = native.read_png(path, (2, 6))
    return width, list(pixels[::channels])


def snapshot_after(keys):
    """The number of the native snapshot taken when the program waits after keys."""
    return 1 + sum(2 if k in TWO_CHARACTERS else 1 for k in keys)


class FramesTest(PageTest):
    def test_steps_and_wraps_as_the_native_program(self):
        keys = ["right", "right", "left", "M", "K", "left", "left", "right", "m", "space"]
        expected = self.native(keys=keys)
        self.open()
        self.assert_screen(expected.screen(1), "start")
        for n in range(len(keys)):
            self.press(keys[n])
            self.assert_screen(expected.screen(snapshot_after(keys[:n + 1])),
                               f"after {' '.join(keys[:n + 1])}")
        self.assertEqual(self.state()["state"], "waiting")

    def test_keys_of_the_pc_stay_on_the_page(self):
        self.open()
        for name in ("down", "pgdn", "space", "f5", "right"):
            self.press(name)
        self.assertEqual(self.page.evaluate("window.scrollY"), 0)
        kept = self.page.evaluate("window.__keys")
        self.assertEqual(kept, [["ArrowDown", True], ["PageDown", True], [" ", True],
                                ["F5", True], ["ArrowRight", True]])
        # F5 reached the program, not the browser: still the same run.
        self.assertEqual(self.state()["state"], "waiting")

    def test_a_key_the_pc_has_not_is_left_to_the_browser(self):
        self.open()
        before = self.canvas()
        self.page.press("Shift", "ShiftLeft", 16)
        self.page.press("F12", "F12", 123)
        time.sleep(0.2)
        self.assertEqual(self.page.evaluate("window.__keys"), [["Shift", False], ["F12", False]])
        self.assertEqual(self.state()["waits"], "1")
        self.assertEqual(self.canvas(), before)


# Window sizes as people have them: (width, height, device pixel ratio, phone).
PHONE = (390, 844, 3, True)
SIZES = [(800, 600, 1, False), (1280, 720, 1, False), PHONE, (844, 390, 3, True)]

# Draws one-pixel stripes over the whole canvas: columns (or rows) alternately
# black and white.
STRIPES = """((rows) => {
  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d');
  const image = context.createImageData(canvas.width, canvas.height);
  for (let y = 0; y < canvas.height; ++y) {
    for (let x = 0; x < canvas.width; ++x) {
      const white = ((rows ? y : x) & 1) ? 255 : 0;
      image.data.set([white, white, white, 255], 4 * (y * canvas.width + x));
    }
  }
  context.putImageData(image, 0, 0);
  const r = canvas.getBoundingClientRect();
  return [r.x, r.y, r.width, r.height, devicePixelRatio, canvas.width, canvas.height];
})(%s)"""


class ViewportTest(PageTest):
    def view(self, width, height, ratio, phone):
        self.page.send("Emulation.setDeviceMetricsOverride", {
            "width": width, "height": height, "deviceScaleFactor": ratio, "mobile": phone})
        self.page.send("Emulation.setTouchEmulationEnabled",
                       {"enabled": phone, "maxTouchPoints": 5 if phone else 1})

    def centre_of(self, element_id):
        return self.page.evaluate(f"""(() => {{
            const r = document.getElementById('{element_id}').getBoundingClientRect();
            return [r.x + r.width / 2, r.y + r.height / 2]; }})()""")

    def tap(self, x, y):
        point = [{"x": x, "y": y}]
        self.page.send("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": point})
        self.page.send("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})

    def click(self, x, y):
        for kind in ("mousePressed", "mouseReleased"):
            self.page.send("Input.dispatchMouseEvent", {"type": kind, "x": x, "y": y,
                                                        "button": "left", "clickCount": 1})

    def screenshot(self):
        import zlib  # noqa: F401  (the screenshot is an RGB PNG; read with the same reader)
        shot = self.page.send("Page.captureScreenshot", {"format": "png"})
        return base64.b64decode(shot["data"])


class TouchTest(ViewportTest):
    def test_a_thumb_steps_the_frames_and_ends(self):
        expected = self.native(keys=["right", "right", "esc"])
        self.view(*PHONE)
        self.open()
        self.assertFalse(self.page.evaluate("document.getElementById('touch-keys').hidden"))
        height = self.page.evaluate(
            "document.querySelector('#touch-keys button').getBoundingClientRect().height")
        self.assertGreaterEqual(height, 44, "keys large enough for a thumb")
        steps = [("the on-screen Right", lambda: self.tap(*self.centre_of_key("ArrowRight"))),
                 ("a swipe from right to left", self.swipe_left)]
        for n, (what, step) in enumerate(steps, 1):
            step()
            self.wait_settled(1 + n)
            self.assert_screen(expected.screen(1 + 2 * n), what)
        # At once after the swipe (the browser keeps that tap's click).
        self.tap(*self.centre_of_key("Escape"))
        self.page.wait_for("document.body.dataset.state == 'ended'")
        self.assertEqual(self.state()["exitCode"], "0")
        self.assertEqual(self.page.evaluate("window.scrollX"), 0, "nothing wider than the phone")

    def centre_of_key(self, key):
        return self.page.evaluate(f"""(() => {{
            const r = document.querySelector('#touch-keys [data-key="{key}"]')
                .getBoundingClientRect();
            return [r.x + r.width / 2, r.y + r.height / 2]; }})()""")

    def swipe_left(self):
        x, y = self.centre_of("screen")
        for kind, points in (("touchStart", [{"x": x + 100, "y": y}]),
                             ("touchMove", [{"x": x, "y": y + 5}]),
                             ("touchMove", [{"x": x - 100, "y": y + 10}]),
                             ("touchEnd", [])):
            self.page.send("Input.dispatchTouchEvent", {"type": kind, "touchPoints": points})


class FocusTest(ViewportTest):
    def test_tab_reaches_the_controls_and_a_click_beside_gives_the_keys_back(self):
        expected = self.native(keys=["right", "right"])
        self.view(1280, 720, 1, False)
        self.open()
        self.page.press("Tab", "Tab", 9)
        self.assertNotEqual(self.page.evaluate("document.activeElement.id"), "screen")
        self.page.wait_for("!document.getElementById('focus-hint').hidden")
        reached = set()
        for _ in range(12):
            reached.add(self.page.evaluate("document.activeElement.id || document.activeElement.tagName"))
            self.page.press("Tab", "Tab", 9)
        for control in ("sample", "sprite-file", "save-picture", "copy-link", "fullscreen"):
            self.assertIn(control, reached)
        self.page.press("Tab", "Tab", 9, modifiers=SHIFT)
        # Keys typed on the controls are not the program's.
        self.page.press("ArrowRight", "ArrowRight", 39)
        self.assertEqual(self.state()["waits"], "1")
        # The black band left of the picture.
        box = self.page.evaluate("""(() => {
            const r = document.getElementById('screen').getBoundingClientRect();
            return [r.x, r.y + r.height / 2]; })()""")
        self.assertGreater(box[0], 20, "a band beside the picture at 1280 x 720")
        self.click(box[0] / 2, box[1])
        self.assertEqual(self.page.evaluate("document.activeElement.id"), "screen")
        self.page.wait_for("document.getElementById('focus-hint').hidden")
        self.press("right")
        self.assert_screen(expected.screen(3), "one Right, neither lost nor doubled")
        # Enter on the hint gives the keys back too.
        self.page.press("Tab", "Tab", 9)
        self.page.evaluate("document.getElementById('focus-hint').focus()")
        self.page.press("Enter", "Enter", 13, text="\r")
        self.assertEqual(self.page.evaluate("document.activeElement.id"), "screen")
        self.press("right")
        self.assert_screen(expected.screen(5), "then one more")


class SizesTest(ViewportTest):
    def test_no_column_or_row_is_lost(self):
        for size in SIZES:
            with self.subTest(size=size):
                self.view(*size)
                self.open()
                for rows in (False, True):
                    x, y, width, height, ratio, columns, lines = self.page.evaluate(
                        STRIPES % json.dumps(rows))
                    self.assertGreaterEqual(width * ratio, columns - 0.01)
                    self.assertGreaterEqual(height * ratio, lines - 0.01)
                    stripes = self.stripes_shown(x, y, width, height, ratio, rows)
                    self.assertEqual(stripes, lines if rows else columns,
                                     f"stripes at {size} ({'rows' if rows else 'columns'})")

    def stripes_shown(self, x, y, width, height, ratio, rows):
        """Runs of black and white along the middle of the shown canvas."""
        shot = self.screenshot()
        path = os.path.join(self.folders.name, "shot.png")
        with open(path, "wb") as f:
            f.write(shot)
        shot_width, pixels = read_rgb_png(path)
        if rows:
            column = int((x + width / 2) * ratio)
            line = [pixels[(row * shot_width + column)] for row in
                    range(int(round(y * ratio)), int(round((y + height) * ratio)))]
        else:
            row = int((y + height / 2) * ratio)
            line = [pixels[row * shot_width + column] for column in
                    range(int(round(x * ratio)), int(round((x + width) * ratio)))]
        runs = 1 + sum(1 for a, b in zip(line, line[1:]) if (a > 127) != (b > 127))
        return runs

    def test_a_640_by_480_picture_fits_800_by_600(self):
        self.view(800, 600, 1, False)
        self.open()
        shown = self.page.evaluate("""(() => {
            const r = document.getElementById('screen').getBoundingClientRect();
            const page = document.scrollingElement;
            return [r.width, r.height, r.bottom, page.scrollHeight, page.scrollWidth]; })()""")
        self.assertGreaterEqual(shown[0], 640)
        self.assertGreaterEqual(shown[1], 480)
        self.assertLessEqual(shown[2], 600)
        self.assertEqual(shown[3:], [600, 800], "the page does not scroll")

    def test_a_smaller_window_scrolls_rather_than_lose_pixels(self):
        self.view(500, 400, 1, False)
        self.open()
        width = self.page.evaluate("document.getElementById('screen').getBoundingClientRect().width")
        self.assertGreaterEqual(width, 640)

    def test_the_close_up_follows_the_last_drawn_area(self):
        self.view(800, 600, 1, False)
        self.open()
        self.assertTrue(self.page.evaluate("document.getElementById('closeup-on').checked"),
                        "on where the sprite is small")
        for step in range(3):
            shown = self.page.evaluate("""(() => {
                const c = document.getElementById('closeup');
                const r = c.getBoundingClientRect();
                return [c.hidden, c.width, c.height, r.width / c.width, r.height / c.height]; })()""")
            self.assertFalse(shown[0])
            self.assertEqual(shown[3], int(shown[3]), "a whole-number zoom across")
            self.assertEqual(shown[4], int(shown[4]), "and down")
            self.press("right")


def tiny_png():
    """A 1 x 1 PNG picture's bytes."""
    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 1, 1, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(b"\0\0\0\0")) + chunk(b"IEND", b""))


class WordsTest(PageTest):
    def test_a_refused_file_is_explained_in_plain_words(self):
        with open(os.path.join(EXAMPLES, "test.SCF"), "rb") as f:
            record = f.read()
        png = tiny_png()
        cases = [("picture.png", png,
                  f'"picture.png" is {len(png)} bytes: 0 whole records of 941 bytes and {len(png)} '
                  "bytes over; it looks like a PNG picture, not a sprite file: make one of it with "
                  'scftool import PICTURE -o SPRITE.SCF --name ""'),
                 ("empty.SCF", b"",
                  '"empty.SCF" is empty: a sprite file holds one or more records of 941 bytes'),
                 ("partial.SCF", record + record[:100],
                  '"partial.SCF" is 1041 bytes: 1 whole record of 941 bytes and 100 bytes over; a '
                  "sprite file holds whole records only")]
        self.open()
        for name, data, words in cases:
            with self.subTest(file=name):
                expected = self.native(sprite=data)
                self.assertEqual(expected.code, 100)
                path = os.path.join(self.folders.name, name)
                with open(path, "wb") as f:
                    f.write(data)
                self.choose_file(path)
                self.assertEqual(self.state()["exitCode"], "100")
                self.assert_text_screen(expected.text_lines(), name)
                self.assertEqual(self.page.evaluate(
                    "document.getElementById('explanation').textContent"), words)
                self.assertIn(f"your file {name}", self.page.evaluate(
                    "document.getElementById('sprite-name').textContent"))
                self.assertEqual(self.page.evaluate("""(() => { const s = document.getElementById('sample');
                    return s.options[s.selectedIndex].textContent; })()"""), f"your file ({name})")
        # The sample chosen again runs it.
        runs = int(self.state()["runs"])
        self.page.evaluate("""(() => { const s = document.getElementById('sample');
            s.value = 'test.SCF'; s.dispatchEvent(new Event('change')); })()""")
        self.page.wait_for(f"document.body.dataset.runs == '{runs + 1}'")
        self.wait_settled(1)
        self.assert_screen(self.native().screen(1), "the sample again")

    def test_the_end_says_what_the_exit_code_means(self):
        cases = [("", ["esc"], 0, "Escape was pressed"),
                 ("", ["ctrl+c"], 255, "stopped by Ctrl-Break"),
                 ("?heap=1000", [], 203, "ran out of memory"),
                 ("?adapter=ega", [], 1, "no graphics"),
                 ("?heap=x", [], 2, "a setting in the page's address")]
        for query, keys, code, words in cases:
            with self.subTest(code=code):
                self.open(query)
                for key in keys:
                    self.press(key)
                self.page.wait_for("document.body.dataset.state == 'ended'")
                self.assertEqual(self.state()["exitCode"], str(code))
                said = self.page.evaluate("document.getElementById('exit-code').textContent")
                self.assertIn(words, said)
                self.assertTrue(said.endswith(f"(exit code {code})"), said)
                self.page.evaluate("document.getElementById('problem').textContent = ''")


class PicturesTest(PageTest):
    def test_save_picture_is_the_native_snapshot(self):
        expected = self.native(keys=["right", "right"])
        folder = os.path.join(self.folders.name, "downloads")
        os.makedirs(folder)
        self.browser.send("Browser.setDownloadBehavior", {"behavior": "allow", "downloadPath": folder})
        self.open()
        self.press("right")
        self.press("right")
        self.page.evaluate("document.getElementById('save-picture').click()")
        path = os.path.join(folder, "scfview-screen.png")
        deadline = time.monotonic() + 20
        while not os.path.exists(path) and time.monotonic() < deadline:
            time.sleep(0.05)
        self.assertEqual(native.read_palette_png(path), expected.screen(5))
        with open(path, "rb") as f:
            saved = f.read()
        with open(os.path.join(expected.folder, "screen-0005.png"), "rb") as f:
            snapshot = f.read()
        self.assertEqual(native.png_palette(saved), native.png_palette(snapshot))

    def test_an_address_gives_the_screen(self):
        expected = self.native(keys=["right", "right"], sprite_path="asymmetric.SCF")
        self.open("?sample=asymmetric.SCF&keys=right+right")
        self.assert_screen(expected.screen(5), "the address's sample and keys")

    def test_the_address_follows_the_keys_pressed(self):
        keys = ["right", "M", "left", "right", "space"]
        expected = self.native(keys=keys, sprite_path="several.SCF")
        self.open("?sample=several.SCF&keys=right")
        for key in keys[1:]:
            self.press(key)
        address = self.page.evaluate("location.href")
        self.assertTrue(address.endswith("?sample=several.SCF&keys=right+M+left+right+space"),
                        address)
        self.page.send("Page.close")
        self.page = self.browser.open_page()
        self.open(address[len(self.origin):])
        self.assert_screen(expected.screen(snapshot_after(keys)), "the copied address, a new tab")


class OfflineTest(PageTest):
    def test_after_one_visit_it_runs_offline(self):
        expected = self.native(keys=["right"])
        site = Site(OPTIONS.site)
        self.origin = site.url
        try:
            self.open(site=site)
            self.page.wait_for("navigator.serviceWorker.controller !== null")
        finally:
            site.close()
        self.page.send("Network.emulateNetworkConditions", {
            "offline": True, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})
        self.page.navigate(self.origin + "?sample=test.SCF")
        self.wait_settled(1)
        self.assert_screen(expected.screen(1), "offline")
        self.press("right")
        self.assert_screen(expected.screen(3), "offline, a key")

    def test_builds_at_two_paths_of_one_origin_keep_their_own_copies(self):
        expected = self.native(keys=["right"])
        folder = os.path.join(self.folders.name, "two-builds")
        for build in ("a", "b"):
            shutil.copytree(OPTIONS.site, os.path.join(folder, build))
        self.new_build(os.path.join(folder, "b"), "x")
        site = Site(folder)
        self.origin = site.url
        caches = "caches.keys().then((names) => names.sort())"
        try:
            for build in ("a", "b"):
                self.page.navigate(f"{site.url}{build}/")
                self.wait_settled()
                self.page.wait_for("navigator.serviceWorker.controller?.scriptURL == "
                                   f"'{site.url}{build}/service-worker.js'")
            first = self.page.evaluate(caches)
            self.assertEqual([name.split(" ")[1] for name in first],
                             [f"{site.url}a/", f"{site.url}b/"], first)
            # A new build at a/ replaces a/'s copy alone.
            self.new_build(os.path.join(folder, "a"), "y")
            self.page.navigate(f"{site.url}a/")
            self.wait_settled()
            self.page.wait_for(f"{caches}.then((names) => names.length == 2 && "
                               f"names[0] != {json.dumps(first[0])})")
            self.assertEqual(self.page.evaluate(caches)[1], first[1])
        finally:
            site.close()
        self.page.send("Network.emulateNetworkConditions", {
            "offline": True, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})
        for build in ("a", "b"):
            self.page.navigate(f"{self.origin}{build}/?sample=test.SCF")
            self.wait_settled(1)
            self.assert_screen(expected.screen(1), f"{build}/ offline")

    @staticmethod
    def new_build(site, mark):
        """The site's worker as another build's: its version's first digit
        made mark, which no hex digit is."""
        path = os.path.join(site, "service-worker.js")
        with open(path) as f:
            worker = f.read()
        version = worker.split("const VERSION = '")[1][:16]
        with open(path, "w") as f:
            f.write(worker.replace(version, mark + version[1:]))

    def test_the_worker_keeps_every_file_of_the_build(self):
        with open(os.path.join(OPTIONS.site, "service-worker.js")) as f:
            worker = f.read()
        kept = set(json.loads(worker.split("const FILES = ")[1].split(";")[0].replace("'", '"')))
        built = set()
        for folder, _, files in os.walk(OPTIONS.site):
            for name in files:
                relative = os.path.relpath(os.path.join(folder, name), OPTIONS.site)
                if not relative.endswith((".gz", ".br")) and relative != "service-worker.js":
                    built.add(relative)
        self.assertEqual(kept, built | {"./"})
        self.assertRegex(worker, r"const VERSION = '[0-9a-f]{16}'")
        self.open()  # the page itself, for the checks every test makes

    def test_compressed_copies_when_accepted(self):
        import gzip
        import urllib.request
        with open(os.path.join(OPTIONS.site, "scfview.wasm"), "rb") as f:
            plain = f.read()
        brotli = serve.brotli and os.path.exists(os.path.join(OPTIONS.site, "scfview.wasm.br"))
        cases = [(None, None), ("gzip", "gzip"), ("gzip;q=0", None), ("gzip, deflate, br",
                 "br" if brotli else "gzip")]
        for accept, encoding in cases:
            with self.subTest(accept=accept):
                request = urllib.request.Request(self.site.url + "scfview.wasm")
                if accept:
                    request.add_header("Accept-Encoding", accept)
                with urllib.request.urlopen(request) as reply:
                    body = reply.read()
                    self.assertEqual(reply.headers.get("Content-Encoding"), encoding)
                    self.assertEqual(reply.headers.get("Content-Type"), "application/wasm")
                if encoding == "gzip":
                    body = gzip.decompress(body)
                elif encoding == "br":
                    body = subprocess.run(["brotli", "-d", "-c"], input=body, check=True,
                                          capture_output=True).stdout
                self.assertEqual(body, plain)
        self.open()
        encodings = {r["response"]["url"].rsplit("/", 1)[1]:
                     {k.lower(): v for k, v in r["response"]["headers"].items()}.get("content-encoding")
                     for r in self.page.events_of("Network.responseReceived")}
        self.assertIn(encodings.get("scfview.wasm"), ("br", "gzip"))


# A keydown (key, code, modifiers) and the machine's key the page's program makes of it:
# kind * 256 + code (kinds 0 character, 1 extended, 2 Ctrl-Break), None for none.
KEY_CASES = [
    ({"key": "m"}, 109), ({"key": "M", "shiftKey": True}, 77), ({"key": "7"}, 55),
    ({"key": "\u00e9"}, 130), ({"key": "\u00df"}, 225), ({"key": "\u2591"}, 176),
    ({"key": "\u20ac"}, None), ({"key": "\u00a0"}, 255), ({"key": "\u007f"}, None),
    ({"key": "Escape"}, 27), ({"key": "Enter"}, 13), ({"key": "Backspace"}, 8),
    ({"key": "Tab"}, 9), ({"key": "Tab", "shiftKey": True}, 9),
    ({"key": "ArrowUp"}, 256 + 72), ({"key": "ArrowUp", "code": "Numpad8"}, 256 + 72),
    ({"key": "8", "code": "Numpad8"}, 56), ({"key": "Home"}, 256 + 71),
    ({"key": "End"}, 256 + 79), ({"key": "PageUp"}, 256 + 73), ({"key": "PageDown"}, 256 + 81),
    ({"key": "Insert"}, 256 + 82), ({"key": "Delete"}, 256 + 83), ({"key": "F1"}, 256 + 59),
    ({"key": "F10"}, 256 + 68), ({"key": "F11"}, None), ({"key": "F12"}, None),
    ({"key": "a", "ctrlKey": True}, 1), ({"key": "Z", "ctrlKey": True, "shiftKey": True}, 26),
    ({"key": "c", "ctrlKey": True}, 512), ({"key": "C", "ctrlKey": True}, 512),
    ({"key": "Pause", "ctrlKey": True}, 512), ({"key": "Cancel", "ctrlKey": True}, 512),
    ({"key": "Pause"}, None), ({"key": "1", "ctrlKey": True}, None),
    ({"key": "m", "altKey": True}, None), ({"key": "@", "ctrlKey": True, "altKey": True}, 64),
    ({"key": "Dead"}, None), ({"key": "Unidentified"}, None), ({"key": "Shift"}, None),
    ({"key": "Process"}, None),
]


class KeysTest(PageTest):
    def test_keydowns_as_the_pc_gives_them(self):
        self.open()
        got = self.page.evaluate("""import('./page.js').then(({ describeKey, pcKeyOf }) =>
            %s.map(([init]) => pcKeyOf(describeKey(new KeyboardEvent('keydown', init)))))""" %
                                 json.dumps([[init, key] for init, key in KEY_CASES]))
        for (init, key), page in zip(KEY_CASES, got):
            with self.subTest(init=init):
                self.assertEqual(page, key)

    def test_code_page_437_as_the_host_has_it(self):
        self.open()
        high = bytes(range(128, 256)).decode("cp437")
        got = self.page.evaluate("""import('./page.js').then(({ pcKeyOf }) =>
            [...%s].map((key) => pcKeyOf({ key })))""" % json.dumps(high))
        self.assertEqual(got, list(range(128, 256)))


class EndsTest(PageTest):
    def test_keys_that_end_it(self):
        for name, code in (("esc", 0), ("ctrl+c", 255)):
            with self.subTest(key=name):
                expected = self.native(keys=[name])
                self.assertEqual(expected.code, code)
                self.open()
                self.press(name)
                self.assertEqual(self.state()["exitCode"], str(code))
                self.assert_text_screen(expected.text_lines(), f"after {name}")
                self.assertEqual(self.page.evaluate("document.activeElement.id"), "run-again")

    def test_run_again_starts_afresh(self):
        expected = self.native()
        self.open()
        self.press("right")
        self.press("esc")
        self.page.evaluate("document.getElementById('run-again').click()")
        self.wait_settled(1)
        self.assert_screen(expected.screen(1), "the first view again")

    def test_reports_from_the_settings(self):
        for query, env, code, report in (
                ("adapter=ega", {"SCFVIEW_ADAPTER": "ega"}, 1, "VGA required"),
                ("adapter=none", {"SCFVIEW_ADAPTER": "none"}, 1, None),
                ("heap=1000", {"SCFVIEW_HEAP": "1000"}, 203, "Runtime error 203 at 0000:0000.")):
            with self.subTest(query=query):
                expected = self.native(env=env)
                self.assertEqual(expected.code, code)
                if report:
                    self.assertIn(report, expected.text_lines())
                self.open("?" + query)
                self.assertEqual(self.state()["exitCode"], str(code))
                self.assert_text_screen(expected.text_lines(), query)


class SpriteFileTest(PageTest):
    def test_missing_sprite_file(self):
        expected = self.native(sprite_path=None)
        self.assertEqual(expected.code, 1)
        bare = os.path.join(self.folders.name, "site-without-samples")
        shutil.copytree(OPTIONS.site, bare, ignore=shutil.ignore_patterns("samples"))
        site = Site(bare)
        try:
            self.expected_404 = True
            self.open(site=site)
            self.assertEqual(self.state()["exitCode"], "1")
            self.assert_text_screen(expected.text_lines(), "no sprite file")
        finally:
            # The sample's 404 is the point here, not an error of the page.
            self.page.events_of("Log.entryAdded")
            site.close()

    def test_empty_sprite_file(self):
        expected = self.native(sprite=b"")
        self.assertEqual(expected.code, 100)
        empty = os.path.join(self.folders.name, "empty.SCF")
        open(empty, "wb").close()
        self.open()
        self.choose_file(empty)
        self.assertEqual(self.state()["exitCode"], "100")
        self.assert_text_screen(expected.text_lines(), "empty sprite file")

    def test_a_chosen_file_replaces_the_sample(self):
        keys = ["right", "right"]
        expected = self.native(keys=keys, sprite_path="asymmetric.SCF")
        self.open()
        self.press("right")
        self.choose_file(os.path.join(EXAMPLES, "asymmetric.SCF"))
        self.assert_screen(expected.screen(1), "the chosen file's first view")
        for n in range(len(keys)):
            self.press(keys[n])
            self.assert_screen(expected.screen(snapshot_after(keys[:n + 1])), "stepped")
        self.assertIn("asymmetric.SCF", self.page.evaluate(
            "document.getElementById('sprite-name').textContent"))

    def test_a_dropped_file_replaces_the_sample(self):
        expected = self.native(sprite_path="several.SCF")
        self.open()
        runs = int(self.state()["runs"])
        drag = {"x": 200, "y": 200, "data": {
            "items": [], "files": [os.path.join(EXAMPLES, "several.SCF")],
            "dragOperationsMask": 1}}
        for kind in ("dragEnter", "dragOver", "drop"):
            self.page.send("Input.dispatchDragEvent", {"type": kind, **drag})
        self.page.wait_for(f"document.body.dataset.runs == '{runs + 1}'")
        self.wait_settled(1)
        self.assert_screen(expected.screen(1), "the dropped file's first view")

    def test_another_sample(self):
        expected = self.native(sprite_path="several.SCF")
        self.open()
        self.page.evaluate("""(() => { const s = document.getElementById('sample');
            s.value = 'several.SCF'; s.dispatchEvent(new Event('change')); })()""")
        self.page.wait_for("document.getElementById('sprite-name').textContent"
                           ".includes('several')")
        self.wait_settled(1)
        self.assert_screen(expected.screen(1), "several.SCF")

    def assert_no_script_error(self):
        if getattr(self, "expected_404", False):
            logged = [e["entry"] for e in self.page.events_of("Log.entryAdded")
                      if e["entry"]["level"] == "error"
                      and not e["entry"].get("url", "").endswith("/samples/test.SCF")]
            self.assertEqual(logged, [])
            self.assertEqual(self.page.events_of("Runtime.exceptionThrown"), [])
            return
        super().assert_no_script_error()


class SettingsTest(PageTest):
    def test_keys_from_the_address_come_first(self):
        keys = ["right", "right", "left", "right"]
        expected = self.native(keys=keys + ["right"])
        self.open("?keys=right+right%20left+right")
        self.assert_screen(expected.screen(snapshot_after(keys)), "after the address's keys")
        self.press("right")
        self.assert_screen(expected.screen(snapshot_after(keys + ["right"])), "then a real key")

    def test_bad_settings_show_the_native_line_and_run_nothing(self):
        cases = [("keys=right+bogus", {"SCFVIEW_KEYS": "right bogus"}),
                 # The bytes as given: UTF-8 is two bytes, neither a key.
                 ("keys=\u014d", {"SCFVIEW_KEYS": "\u014d"}),
                 ("keys=%C5%8D", {"SCFVIEW_KEYS": "\u014d"}),
                 ("adapter=mda", {"SCFVIEW_ADAPTER": "mda"}),
                 ("heap=lots", {"SCFVIEW_HEAP": "lots"}),
                 ("heap=", {"SCFVIEW_HEAP": ""}),
                 ("aspect=wide", {"SCFVIEW_ASPECT": "wide"})]
        for query, env in cases:
            with self.subTest(query=query):
                expected = self.native(env=env)
                self.assertEqual(expected.code, 2)
                line = expected.stderr.strip()
                if "no window display" in line:  # a native build without the window
                    line = "scfview: SCFVIEW_ASPECT=wide: not accepted; accepted: 4:3, square"
                # The page names the parameter of its address the user wrote.
                name = query.split("=")[0]
                line = line.replace(f"SCFVIEW_{name.upper()}=", f"{name}=")
                self.open("?" + query)
                state = self.state()
                self.assertEqual((state["state"], state["exitCode"], state["waits"]),
                                 ("ended", "2", "0"))
                self.assertEqual(self.problem(), line)
                self.assertEqual(self.text_screen(), [""] * 25, "nothing ran")
                self.page.evaluate("document.getElementById('problem').textContent = ''")

    def test_a_nul_is_a_byte_no_setting_accepts(self):
        expected = self.native(env={"SCFVIEW_ADAPTER": "mda"})
        line = expected.stderr.strip().replace("SCFVIEW_ADAPTER=mda", 'adapter="vga\\x00ega"')
        for query in ("adapter=vga%00ega", "adapter=vga%00"):
            with self.subTest(query=query):
                self.open("?" + query)
                state = self.state()
                self.assertEqual((state["state"], state["exitCode"]), ("ended", "2"))
                if query.endswith("ega"):
                    self.assertEqual(self.problem(), line)
                self.assertIn("not accepted", self.problem())
                self.page.evaluate("document.getElementById('problem').textContent = ''")

    def test_a_long_key_script_leaves_the_page_answering(self):
        # 10,001 Rights (a 60 KB address) end where one Right does.
        expected = self.native(keys=["right"])
        self.page.navigate(self.origin + "?keys=" + "+".join(["right"] * 10001))
        self.page.wait_for("document.body.dataset.state")
        self.wait_settled(1)
        self.assert_screen(expected.screen(snapshot_after(["right"])), "after 10,001 Rights")
        # From the first picture on (the program and its start are loaded by
        # then), while the script plays.
        longest = self.page.evaluate("""Math.max(0, ...window.__tasks.filter(([start]) =>
            start >= performance.getEntriesByName('first-frame')[0].startTime).map(([, d]) => d))""")
        # Played in one go the script would hold the page far longer; in slices no
        # task is long, though a loaded machine stretches one past 100 ms.
        self.assertLess(longest, 250, f"the page was busy {longest:.0f} ms at a stretch")

    def test_aspect(self):
        for query, shape in (("", 4 / 3), ("?aspect=4:3", 4 / 3), ("?aspect=square", 640 / 350)):
            with self.subTest(query=query):
                self.open(query)
                box = self.page.evaluate("""(() => { const c = document.getElementById('screen');
                    const r = c.getBoundingClientRect();
                    return [r.width, r.height, getComputedStyle(c).imageRendering]; })()""")
                self.assertAlmostEqual(box[0] / box[1], shape, delta=0.02)
                self.assertEqual(box[2], "pixelated")


class FullScreenTest(PageTest):
    def test_full_screen_keeps_the_shape_and_escape_for_the_program(self):
        self.open()
        button = self.page.evaluate("""(() => {
            const r = document.getElementById('fullscreen').getBoundingClientRect();
            return [r.x + r.width / 2, r.y + r.height / 2]; })()""")
        for kind in ("mousePressed", "mouseReleased"):
            self.page.send("Input.dispatchMouseEvent", {"type": kind, "x": button[0],
                                                        "y": button[1], "button": "left",
                                                        "clickCount": 1})
        self.page.wait_for("document.fullscreenElement && document.fullscreenElement.id")
        shown = self.page.evaluate("""(() => {
            const r = document.getElementById('screen').getBoundingClientRect();
            return [r.width, r.height, innerWidth, innerHeight, document.activeElement.id]; })()""")
        self.assertAlmostEqual(shown[0] / shown[1], 4 / 3, delta=0.02)
        self.assertTrue(abs(shown[1] - shown[3]) < 2 or abs(shown[0] - shown[2]) < 2,
                        f"the screen fills the full screen's height or width: {shown}")
        self.assertEqual(shown[4], "screen")
        self.press("right")
        self.press("esc")
        self.assertEqual(self.state()["exitCode"], "0")
        self.page.wait_for("document.fullscreenElement === null")


class IdleTest(PageTest):
    def test_no_work_while_waiting_for_a_key(self):
        self.open()
        # The load's own after-work, the service worker's one install among it.
        self.page.wait_for("navigator.serviceWorker.controller !== null")
        time.sleep(1)
        before = self.page.metric("TaskDuration")
        time.sleep(3)
        busy = self.page.metric("TaskDuration") - before
        # Asking for the metrics is itself a task or two of well under 1 ms.
        self.assertLess(busy, 0.02, f"the main thread worked {busy * 1000:.1f} ms in 3 s")
        self.press("right")
        self.assertEqual(self.state()["waits"], "2")


def main():
    global OPTIONS
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--site", required=True)
    parser.add_argument("--scfview", required=True)
    OPTIONS, rest = parser.parse_known_args()
    OPTIONS.site = os.path.abspath(OPTIONS.site)
    OPTIONS.scfview = os.path.abspath(OPTIONS.scfview)
    if not os.path.exists(os.path.join(OPTIONS.site, "scfview.wasm")):
        print(f"SKIPPED: no web site at {OPTIONS.site}: the build needs emscripten "
              "(scripts/build.sh installs it)")
        return SKIPPED
    if not os.access(devtools.CHROMIUM, os.X_OK):
        print(f"SKIPPED: no {devtools.CHROMIUM} (scripts/test.sh installs chromium)")
        return SKIPPED
    program = unittest.main(argv=[sys.argv[0], "-v", *rest], exit=False)
    return 0 if program.result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
