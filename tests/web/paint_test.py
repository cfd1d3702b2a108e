#!/usr/bin/env python3
"""The sprite painter in a real headless Chromium: real mouse and touch
strokes, the frame sheet read back in colour numbers and compared with
`scftool frames` of the same sprite made by `scftool import` from text art.

Usage: paint_test.py --site SITE --scfview SCFVIEW --scftool SCFTOOL [unittest arguments]
Exits 77 (skipped), saying why, without the site or chromium.
"""
import argparse
import base64
import io
import json
import os
import shutil
import struct
import subprocess
import sys
import threading
import time
import unittest
import zipfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [HERE, os.path.join(os.path.dirname(HERE), "tool")]
import devtools  # noqa: E402
import native  # noqa: E402
import paint_server_test  # noqa: E402
import web_test  # noqa: E402

SIDE = 30
RECORD = 941
SCFTOOL = None

READ_SHEET = """(() => {
  const canvas = document.getElementById('paint-sheet');
  const scale = canvas.width / 164;
  const rgba = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
  const palette = new Map(%s.map((rgb, index) => [rgb, index]));
  let text = '';
  for (let y = 0; y < 124; ++y) {
    for (let x = 0; x < 164; ++x) {
      const o = 4 * ((y * scale + (scale >> 1)) * canvas.width + x * scale + (scale >> 1));
      const rgb = (rgba[o] << 16) | (rgba[o + 1] << 8) | rgba[o + 2];
      text += String.fromCharCode(palette.has(rgb) ? palette.get(rgb) : 255);
    }
  }
  return btoa(text);
})()""" % json.dumps(native.PALETTE)

KEYS = {
    "ctrl+z": ("z", "KeyZ", 90, None, web_test.CTRL),
    "ctrl+shift+z": ("Z", "KeyZ", 90, None, web_test.CTRL | web_test.SHIFT),
    "ctrl+y": ("y", "KeyY", 89, None, web_test.CTRL),
    "right": ("ArrowRight", "ArrowRight", 39, None, 0),
    "down": ("ArrowDown", "ArrowDown", 40, None, 0),
    "?": ("?", "Slash", 191, "?", web_test.SHIFT),
    "esc": ("Escape", "Escape", 27, None, 0),
    "delete": ("Delete", "Delete", 46, None, 0),
    "ctrl+s": ("s", "KeyS", 83, None, web_test.CTRL),
    "enter": ("Enter", "Enter", 13, "\r", 0),
}


def key_of(name):
    if name in KEYS:
        return KEYS[name]
    return (name, f"Key{name.upper()}" if name.isalpha() else f"Digit{name}",
            ord(name.upper()), name, 0)


class Sprite:
    """The sprite the test expects: colours by (a, b), black 0 among them, as
    text art; a cell not there is no pixel."""

    def __init__(self, cells=None):
        self.cells = dict(cells or {})

    def copy(self):
        return Sprite(self.cells)

    def paint(self, cells, colour):
        """Paints the colour, or erases with None."""
        for cell in cells:
            if colour is None:
                self.cells.pop(cell, None)
            else:
                self.cells[cell] = colour
        return self

    def at(self, a, b):
        return self.cells.get((a, b))

    def art(self):
        digits = "0123456789ABCDEF"
        return "".join("".join("." if self.at(a, b) is None else digits[self.at(a, b)]
                               for a in range(SIDE)) + "\n"
                       for b in range(SIDE))

    @staticmethod
    def of_art(text):
        digits = "0123456789ABCDEF"
        return Sprite({(a, b): digits.index(c) for b, line in enumerate(text.splitlines())
                       for a, c in enumerate(line) if c != "."})

    def mapped(self, where):
        return Sprite({where(a, b): v for (a, b), v in self.cells.items()})

    def filled(self, a, b, colour):
        """The 4-connected cells of (a, b)'s colour, as a fill takes them."""
        old = self.at(a, b)
        out, pending, seen = self.copy(), [(a, b)], {(a, b)}
        while pending:
            ca, cb = pending.pop()
            out.paint([(ca, cb)], colour)
            for n in ((ca - 1, cb), (ca + 1, cb), (ca, cb - 1), (ca, cb + 1)):
                if 0 <= n[0] < SIDE and 0 <= n[1] < SIDE and n not in seen and self.at(*n) == old:
                    seen.add(n)
                    pending.append(n)
        return out


def png_of_rows(width, height, rows, exif=None):
    """An 8-bit RGBA PNG of its rows' bytes, each with its filter byte, and
    an eXIf chunk when given one."""
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            (chunk(b"eXIf", exif) if exif is not None else b"") +
            chunk(b"IDAT", zlib.compress(b"".join(rows))) + chunk(b"IEND", b""))


def rgba_png(width, height, pixels):
    """An 8-bit RGBA PNG of 0xRRGGBBAA pixels, row by row."""
    return png_of_rows(width, height, [
        b"\0" + b"".join(struct.pack(">I", p) for p in pixels[y * width:(y + 1) * width])
        for y in range(height)])


def run_scftool(*args):
    done = subprocess.run([SCFTOOL, *args], capture_output=True, text=True, timeout=60)
    if done.returncode != 0:
        raise AssertionError(f"scftool {' '.join(args)}: {done.stderr}")
    return done


class PaintTest(web_test.PageTest):
    def setUp(self):
        super().setUp()
        # Each test from an empty storage: the browser's profile is the class's.
        self.page.send("Storage.clearDataForOrigin", {
            "origin": self.site.url.rstrip("/"), "storageTypes": "all"})
        self.work = os.path.join(self.folders.name, f"{self.id()}-{time.monotonic_ns()}")
        os.makedirs(self.work)

    def open_painter(self, query="?paint", page=None):
        page = page or self.page
        page.navigate(self.site.url + query)
        page.wait_for("document.body.dataset.paint == 'ready'")
        self.settle(page)

    def settle(self, page=None):
        """Until the page has handled what was sent and drawn it."""
        # Moves reach the page with its next frame: two frames, then the tasks.
        (page or self.page).evaluate("""new Promise((done) => requestAnimationFrame(
            () => requestAnimationFrame(() => setTimeout(done, 0))))""")

    # -- what the tests send -----------------------------------------------------

    def cell_point(self, a, b, page=None):
        box = (page or self.page).evaluate("""(() => {
            const r = document.getElementById('paint-grid').getBoundingClientRect();
            return [r.left, r.top, r.width, r.height]; })()""")
        return (box[0] + (a + 0.5) * box[2] / SIDE, box[1] + (b + 0.5) * box[3] / SIDE)

    def mouse(self, kind, point, button="left", buttons=1, modifiers=0):
        self.page.send("Input.dispatchMouseEvent", {
            "type": kind, "x": point[0], "y": point[1], "button": button,
            "buttons": buttons if kind != "mouseReleased" else 0, "clickCount": 1,
            "modifiers": modifiers})

    def stroke(self, cells, button="left", modifiers=0):
        """A press on the first cell, moves to the others, the release."""
        points = [self.cell_point(*c) for c in cells]
        held = 1 if button == "left" else 2
        self.mouse("mousePressed", points[0], button, held, modifiers)
        for point in points[1:]:
            self.mouse("mouseMoved", point, button, held, modifiers)
        self.mouse("mouseReleased", points[-1], button, modifiers=modifiers)
        # Away from the grid, so that nothing is marked.
        self.page.send("Input.dispatchMouseEvent", {"type": "mouseMoved", "x": 1, "y": 1})
        self.settle()

    def keys(self, *names):
        self.page.evaluate("document.getElementById('paint-grid').focus()")
        for name in names:
            self.page.press(*key_of(name))
        self.settle()

    def click(self, selector):
        # As a user's click: a page may start only one download without one.
        self.page.evaluate(f"document.querySelector({json.dumps(selector)}).click()", gesture=True)
        self.settle()

    def choose(self, path):
        document = self.page.send("DOM.getDocument")["root"]["nodeId"]
        node = self.page.send("DOM.querySelector", {"nodeId": document,
                                                    "selector": "#paint-file"})["nodeId"]
        self.page.send("DOM.setFileInputFiles", {"nodeId": node, "files": [path]})
        time.sleep(0.2)
        self.settle()

    # -- what the tests read -------------------------------------------------------

    def sheet(self, page=None):
        return base64.b64decode((page or self.page).evaluate(READ_SHEET))

    def sprite_file(self, sprite, name=""):
        path = os.path.join(self.work, f"sprite-{time.monotonic_ns()}")
        with open(path + ".txt", "w") as f:
            f.write(sprite.art())
        run_scftool("import", path + ".txt", "-o", path + ".SCF", f"--name={name}")
        return path + ".SCF"

    def frames_of(self, sprite):
        path = self.sprite_file(sprite)
        run_scftool("frames", path, "-o", path + ".png")
        return native.read_palette_png(path + ".png")

    def assert_sheet(self, sprite, what, page=None):
        width, height, expected = self.frames_of(sprite)
        self.assertEqual((width, height), (164, 124))
        shown = self.sheet(page)
        if shown != expected:
            wrong = [i for i in range(len(shown)) if shown[i] != expected[i]]
            first = wrong[0]
            self.fail(f"{what}: {len(wrong)} sheet pixels differ, the first at "
                      f"({first % width}, {first // width}): page {shown[first]}, "
                      f"scftool {expected[first]}")

    def leave(self, how, asks=True, stay=False):
        """Leaves the page by script; a leave warning, when it asks, is answered.
        Then, unless it stays, until the next page is ready."""
        before = len(self.page.events_of("Page.javascriptDialogOpening"))
        self.page.evaluate(f"window.__left = true; setTimeout(() => {{ {how}; }}, 0)")
        try:
            self.answer_leave_warning(before, asks, stay)
        finally:
            if not stay:
                self.page.wait_for("!window.__left && document.body.dataset.paint == 'ready'")

    def answer_leave_warning(self, before, asks, stay):
        deadline = time.monotonic() + (10 if asks else 2)
        while len(self.page.events_of("Page.javascriptDialogOpening")) == before:
            if time.monotonic() > deadline:
                self.assertFalse(asks, "no leave warning")
                return
            time.sleep(0.05)
        self.assertTrue(asks, "a leave warning with nothing unsaved")
        self.assertEqual(self.page.events_of("Page.javascriptDialogOpening")[-1]["type"],
                         "beforeunload")
        self.page.send("Page.handleJavaScriptDialog", {"accept": not stay})

    def allow_downloads(self):
        self.downloads = os.path.join(self.work, "downloads")
        os.makedirs(self.downloads)
        self.browser.send("Browser.setDownloadBehavior", {
            "behavior": "allowAndName", "downloadPath": self.downloads, "eventsEnabled": True})

    def saved(self, button="save"):
        """Save (or another download), and the bytes of the file it downloaded."""
        before = len(self.browser.events_of("Browser.downloadProgress"))
        self.click(f'[data-act="{button}"]')
        deadline = time.monotonic() + 20
        while time.monotonic() < deadline:
            done = [e for e in self.browser.events_of("Browser.downloadProgress")[before:]
                    if e["state"] == "completed"]
            if done:
                with open(os.path.join(self.downloads, done[0]["guid"]), "rb") as f:
                    return f.read()
            time.sleep(0.05)
        self.fail("no download")

    def set_name(self, text):
        self.page.evaluate("""((text) => { const input = document.getElementById('paint-name');
            input.value = text; input.dispatchEvent(new Event('input')); })(%s)""" % json.dumps(text))
        self.settle()

    def text(self, element_id, page=None):
        return (page or self.page).evaluate(
            f"document.getElementById({json.dumps(element_id)}).textContent")

    def data(self, name, page=None):
        return (page or self.page).evaluate(f"document.body.dataset[{json.dumps(name)}]")


class StrokesTest(PaintTest):
    def test_the_sheet_is_scftool_frames_after_every_step(self):
        self.open_painter()
        blank = Sprite()
        self.assert_sheet(blank, "blank")
        line = [(a, 5) for a in range(2, 21)]
        diagonal = [(3 + i, 3 + i) for i in range(10)]
        after_stroke = blank.copy().paint(line, 4).paint(diagonal, 14)
        after_fill = after_stroke.filled(0, 0, 2)
        after_flip = after_fill.mapped(lambda a, b: (a, 29 - b))
        after_mirror = after_flip.mapped(lambda a, b: (29 - b, 29 - a))
        after_move = after_mirror.mapped(lambda a, b: ((a + 1) % 30, (b + 1) % 30))
        erased = [(a, 20) for a in range(0, 30)]
        after_eraser = after_move.copy().paint(erased, None)
        steps = [
            # Samples far apart: the cells between them are painted too.
            ("a stroke", lambda: (self.keys("4"), self.stroke([line[0], line[9], line[-1]]),
                                  self.keys("e"), self.stroke([diagonal[0], diagonal[4],
                                                               diagonal[-1]])),
             after_stroke),
            ("a flood fill", lambda: (self.keys("2", "g"), self.stroke([(0, 0)])), after_fill),
            ("flip", lambda: self.keys("v"), after_flip),
            ("mirror", lambda: self.click('[data-act="mirror"]'), after_mirror),
            ("move", lambda: self.keys("right", "down"), after_move),
            ("eraser", lambda: (self.keys("x"), self.stroke([erased[0], erased[-1]])),
             after_eraser),
        ]
        for what, do, sprite in steps:
            with self.subTest(step=what):
                do()
                self.assert_sheet(sprite, f"after {what}")
        # Eight steps back to the blank grid, eight forward again, by both keys.
        self.keys(*["ctrl+z"] * 8)
        self.assert_sheet(blank, "all undone")
        self.keys(*["ctrl+shift+z"] * 4, *["ctrl+y"] * 4)
        self.assert_sheet(after_eraser, "all redone")

    def test_every_sample_of_a_stroke_rebuilds_the_sheet(self):
        self.open_painter()
        self.keys("c")
        cells = [(10, 10), (11, 10), (12, 11)]
        points = [self.cell_point(*c) for c in cells]
        self.mouse("mousePressed", points[0])
        self.settle()
        self.assert_sheet(Sprite().paint(cells[:1], 12), "pressed")
        self.mouse("mouseMoved", points[1])
        self.settle()
        self.assert_sheet(Sprite().paint(cells[:2], 12), "one move")
        self.mouse("mouseMoved", points[2])
        self.mouse("mouseReleased", points[2])
        self.settle()
        self.assert_sheet(Sprite().paint(cells, 12), "released")

    def test_line_picker_and_right_button(self):
        self.open_painter()
        self.keys("9", "l")
        self.stroke([(0, 0), (20, 3), (29, 29)])  # only the end counts for a line
        line = Sprite().paint([(i, i) for i in range(30)], 9)
        self.assert_sheet(line, "a line")
        self.stroke([(4, 4), (8, 8)], button="right")
        self.assert_sheet(line.copy().paint([(i, i) for i in range(4, 9)], None), "right button")
        self.keys("i")
        self.stroke([(20, 20)])
        self.assertEqual(self.text("paint-colour"), "Colour 9")

    def test_rectangle_outline_square_with_shift_one_step_each(self):
        def outline(a0, b0, a1, b1):
            return ([(a, b) for a in range(a0, a1 + 1) for b in (b0, b1)] +
                    [(a, b) for b in range(b0, b1 + 1) for a in (a0, a1)])

        self.open_painter()
        self.keys("6", "q")
        self.assertEqual(self.page.evaluate(
            "document.querySelector('[data-tool=rectangle]').getAttribute('aria-pressed')"), "true")
        # Only the last corner counts: the one before is undrawn.
        self.stroke([(3, 4), (20, 25), (8, 12)])
        rectangle = Sprite().paint(outline(3, 4, 8, 12), 6)
        self.assert_sheet(rectangle, "a rectangle")
        # Dragged up and left of its start, as a square of the longer side.
        self.stroke([(27, 27), (25, 20)], modifiers=web_test.SHIFT)
        square = rectangle.copy().paint(outline(20, 20, 27, 27), 6)
        self.assert_sheet(square, "a square")
        self.keys("ctrl+z")
        self.assert_sheet(rectangle, "the square undone")
        self.keys("ctrl+z")
        self.assert_sheet(Sprite(), "the rectangle undone")


class FilesTest(PaintTest):
    def setUp(self):
        super().setUp()
        self.allow_downloads()

    def test_save_is_scftool_import_of_the_same_art(self):
        self.open_painter()
        sprite = Sprite().paint([(a, 7) for a in range(3, 25)], 10)
        self.keys("a")
        self.stroke([(3, 7), (24, 7)])
        self.set_name("ship")
        self.assertEqual(self.data("paintDirty"), "true")
        self.assertEqual(self.text("paint-saved"), "Not saved to a file")
        with open(self.sprite_file(sprite, "ship"), "rb") as f:
            self.assertEqual(self.saved(), f.read())
        self.assertEqual(self.text("paint-saved"), "Saved")
        self.assertEqual(self.data("paintDirty"), "false")

    def test_the_sheet_png_and_the_gif_are_scftool_frames(self):
        self.open_painter()
        sprite = Sprite().paint([(a, b) for a in range(4, 26) for b in range(8, 20)], 6)
        sprite.paint([(a, 12) for a in range(30)], 11)
        self.keys("6", "l")
        for b in range(8, 20):
            self.stroke([(4, b), (25, b)])
        self.keys("b")
        self.stroke([(0, 12), (29, 12)])
        path = self.sprite_file(sprite)
        run_scftool("frames", path, "-o", path + ".png")
        run_scftool("frames", path, "-o", path + ".gif")
        with open(path + ".png", "rb") as f:
            self.assertEqual(self.saved("png"), f.read())
        with open(path + ".gif", "rb") as f:
            self.assertEqual(self.saved("gif"), f.read())
        self.assertEqual(self.data("paintDirty"), "true")  # exports are not saves

    def test_export_for_engines_is_scftool_frames_byte_for_byte(self):
        self.open_painter()
        sprite = Sprite().paint([(a, b) for a in range(4, 26) for b in range(8, 20)], 6)
        self.keys("6", "l")
        for b in range(8, 20):
            self.stroke([(4, b), (25, b)])
        path = self.sprite_file(sprite)
        made = os.path.join(self.work, "made")
        os.makedirs(made)
        # The sheet with every data file, then the single frames, each with
        # other choices, as a user sets the export's form.
        cases = [("engines", "3", "4:3", "transparent", ["json", "tres", "atlas"]),
                 ("frames-zip", "2", "square", "black", [])]
        for button, scale, aspect, background, kinds in cases:
            with self.subTest(button):
                self.page.evaluate("""(([scale, aspect, background, kinds]) => {
                    document.getElementById('paint-export-scale').value = scale;
                    document.getElementById('paint-export-aspect').value = aspect;
                    document.getElementById('paint-export-background').value = background;
                    for (const kind of ['json', 'tres', 'atlas'])
                      document.getElementById(`paint-export-${kind}`).checked = kinds.includes(kind);
                })(%s)""" % json.dumps([scale, aspect, background, kinds]))
                choices = ["--scale", scale, "--aspect", aspect, "--background", background]
                if kinds:
                    for kind in kinds:
                        run_scftool("frames", path, "-o", os.path.join(made, "sprite.png"),
                                    "--data", os.path.join(made, f"sprite.{kind}"), *choices,
                                    "--force")
                    expected = ["sprite.png"] + [f"sprite.{kind}" for kind in kinds]
                else:
                    run_scftool("frames", path, "--dir", os.path.join(made, "frames"), *choices)
                    expected = [f"frames/frame-{k:02d}.png" for k in range(1, 17)]
                with zipfile.ZipFile(io.BytesIO(self.saved(button))) as zip:
                    self.assertIsNone(zip.testzip())
                    self.assertEqual(zip.namelist(), [name.split("/")[-1] for name in expected])
                    for name in expected:
                        with open(os.path.join(made, name), "rb") as f:
                            self.assertEqual(zip.read(name.split("/")[-1]), f.read(), name)
        self.assertEqual(self.data("paintDirty"), "true")  # exports are not saves

    def test_a_file_of_several_records_keeps_the_others(self):
        path = os.path.join(web_test.EXAMPLES, "several.SCF")
        with open(path, "rb") as f:
            original = f.read()
        self.open_painter()
        self.choose(path)
        # The viewer's loader takes the record with the empty name, the second.
        options = self.page.evaluate(
            "[...document.getElementById('paint-record').options].map((o) => o.textContent)")
        self.assertEqual(options, ['1: "circle"', '2: ""', '3: "square"'])
        self.assertEqual(self.page.evaluate("document.getElementById('paint-record').value"), "1")
        self.assertIn("The viewer loads this record: record 2", self.text("paint-loader"))
        self.page.evaluate("""(() => { const s = document.getElementById('paint-record');
            s.value = '2'; s.dispatchEvent(new Event('change')); })()""")
        self.settle()
        self.assertIn("The viewer loads record 2, not this one", self.text("paint-loader"))
        self.keys("1")
        self.stroke([(0, 0)])
        changed = bytearray(original[2 * RECORD:])
        changed[41] = 1
        self.assertEqual(self.saved(), original[:2 * RECORD] + bytes(changed))
        # Named with the empty name, the last record is the one the viewer takes.
        self.set_name("")
        self.assertIn("The viewer loads this record: record 3, the last", self.text("paint-loader"))
        changed[0:41] = bytes(41)
        self.assertEqual(self.saved(), original[:2 * RECORD] + bytes(changed))

    def test_a_file_larger_than_the_modules_memory_opens_and_saves_whole(self):
        # 20000 records, more than the module's memory holds at first: putting
        # them in grows it, and the bytes must land in the grown memory.
        path = os.path.join(self.work, "many.SCF")
        records = bytearray(RECORD * 20000)
        records[-RECORD + 41] = 9
        with open(path, "wb") as f:
            f.write(records)
        self.open_painter()
        self.choose(path)
        # 18 MB read, checked and stored: on a loaded machine that outlasts a
        # settle, so wait for the records themselves.
        self.page.wait_for("document.getElementById('paint-record').options.length == 20000", 60)
        self.settle()
        self.assertEqual(self.saved(), bytes(records))

    def test_names_of_more_than_40_bytes_are_refused(self):
        self.open_painter()
        self.set_name("x" * 41)
        self.assertIn("the name is 41 bytes; a name holds at most 40", self.text("paint-loader"))
        self.set_name("5 \u20ac")
        self.assertIn('"\\xE2\\x82\\xAC" is not in the PC\'s code page 437', self.text("paint-loader"))
        self.set_name("\u00e9t\u00e9")  # code page 437's own bytes
        self.assertIn("The viewer loads this record", self.text("paint-loader"))
        self.assertEqual(self.page.evaluate("document.getElementById('paint-record').options[0]"
                                            ".textContent"), '1: "\\x82t\\x82"')

    def test_files_that_are_not_sprite_files_are_refused(self):
        self.open_painter()
        self.stroke([(5, 5)])
        sprite = Sprite().paint([(5, 5)], 15)
        cases = [
            ("empty.SCF", b"",
             '"empty.SCF" is empty: a sprite file holds one or more records of 941 bytes'),
            ("partial.SCF", bytes(1000),
             '"partial.SCF" is 1000 bytes: 1 whole record of 941 bytes and 59 bytes over; a '
             "sprite file holds whole records only"),
            ("cut.png", rgba_png(4, 4, [0xFF0000FF] * 16)[:40],
             '"cut.png" is 40 bytes: 0 whole records of 941 bytes and 40 bytes over; it looks like '
             "a PNG picture, not a sprite file, but the browser could not decode it"),
        ]
        for name, content, message in cases:
            with self.subTest(file=name):
                path = os.path.join(self.work, name)
                with open(path, "wb") as f:
                    f.write(content)
                self.choose(path)
                self.assertIn(message, self.text("paint-problem"))
                self.assert_sheet(sprite, f"after {name}")
                self.assertEqual(self.data("paintDirty"), "true")


class StorageTest(PaintTest):
    def new_page(self, context=None):
        """A tab of its own, in the same browser or in another context."""
        target = self.browser.send("Target.createTarget", {
            "url": "about:blank", **({"browserContextId": context} if context else {})})
        session = self.browser.send("Target.attachToTarget",
                                    {"targetId": target["targetId"], "flatten": True})
        page = devtools.Page(self.browser, session["sessionId"])
        self.addCleanup(lambda: page.send("Page.close"))
        return page

    def assert_page_clean(self, page):
        self.assertEqual(page.events_of("Runtime.exceptionThrown"), [], "script errors")
        urls = [r["request"]["url"] for r in page.events_of("Network.requestWillBeSent")]
        self.assertEqual([u for u in urls if not u.startswith(self.site.url)], [])

    def test_reload_and_a_new_tab_bring_back_the_sprite_and_its_history(self):
        self.open_painter()
        first = Sprite().paint([(a, 3) for a in range(30)], 15)
        both = first.copy().paint([(4, b) for b in range(30)], 3)
        self.stroke([(0, 3), (29, 3)])
        self.keys("3")
        self.stroke([(4, 0), (4, 29)])
        self.page.wait_for("document.body.dataset.paintUnwritten == '0'")
        self.leave("location.reload()", stay=False)
        self.settle()
        self.assert_sheet(both, "after the reload")
        self.assertEqual(self.text("paint-colour"), "Colour 3")
        self.assertEqual(self.data("paintDirty"), "true")
        other = self.new_page()
        self.open_painter(page=other)
        self.assert_sheet(both, "in a new tab", page=other)
        self.assert_page_clean(other)
        self.keys("ctrl+z")
        self.assert_sheet(first, "one undone after the reload")
        self.keys("ctrl+z")
        self.assert_sheet(Sprite(), "both undone")

    def test_storage_refused_is_said_once_and_painting_goes_on(self):
        context = self.browser.send("Target.createBrowserContext")["browserContextId"]
        self.addCleanup(lambda: self.browser.send("Target.disposeBrowserContext",
                                                  {"browserContextId": context}))
        page = self.new_page(context)
        page.send("Storage.overrideQuotaForOrigin", {"origin": self.site.url.rstrip("/"),
                                                     "quotaSize": 1})
        self.page, kept = page, self.page
        try:
            self.open_painter()
            self.stroke([(1, 1), (9, 1)])
            self.stroke([(1, 2), (9, 2)])
            self.page.wait_for("document.body.dataset.paintStorage == 'failed'")
            self.stroke([(1, 3), (9, 3)])
            self.assert_sheet(Sprite().paint([(a, b) for a in range(1, 10) for b in (1, 2, 3)],
                                             15), "painted on")
            self.assertIn("Your work is not being kept in this browser", self.text("paint-storage"))
            self.assertEqual(self.data("paintStorageSaid"), "1")
            self.assert_page_clean(page)
        finally:
            self.page = kept
        self.open_painter()

    def test_leaving_with_unsaved_changes_asks(self):
        self.open_painter()
        self.leave("location.href = '?paint&left'", asks=False)
        self.stroke([(2, 2)])
        self.leave("location.href = '?paint&again'", stay=True)
        self.settle()
        self.assertEqual(self.page.evaluate("location.search"), "?paint&left")
        self.assertEqual(self.data("paintDirty"), "true")


class KeysTest(PaintTest):
    def test_help_lists_every_key_and_clear_is_a_step(self):
        self.open_painter()
        self.keys("?")
        self.assertFalse(self.page.evaluate("document.getElementById('paint-help').hidden"))
        help_text = self.text("paint-help")
        keys = self.page.evaluate(
            "[...document.querySelectorAll('#painter button kbd, #painter label kbd')]"
            ".map((k) => k.textContent)")
        self.assertTrue(keys)
        for key in keys:
            self.assertIn(key, help_text)
        self.keys("esc")
        self.assertTrue(self.page.evaluate("document.getElementById('paint-help').hidden"))
        self.stroke([(0, 0), (29, 0)])
        line = Sprite().paint([(a, 0) for a in range(30)], 15)
        self.keys("delete")
        self.assert_sheet(Sprite(), "cleared")
        self.keys("ctrl+z")
        self.assert_sheet(line, "clear undone")


    def test_the_turning_view_steps_and_the_aspect_toggles(self):
        self.open_painter()
        shape = """(() => { const r = document.getElementById('%s').getBoundingClientRect();
            return r.width / r.height; })()"""
        for square, ratio in ((False, 164 * (4 / 3) / (640 / 350) / 124), (True, 164 / 124)):
            with self.subTest(square=square):
                if square:
                    self.keys("r")
                self.assertAlmostEqual(self.page.evaluate(shape % "paint-sheet"), ratio, delta=0.02)
        self.page.evaluate("document.getElementById('paint-turn').focus()")
        frame = int(self.page.evaluate("document.getElementById('paint-turn').dataset.frame"))
        for key, step in (("ArrowRight", 1), ("ArrowRight", 1), ("ArrowLeft", -1)):
            self.page.press(key, key, 39 if key == "ArrowRight" else 37)
            frame = (frame - 1 + step) % 16 + 1
            self.settle()
            self.assertEqual(self.page.evaluate(
                "document.getElementById('paint-turn').dataset.frame"), str(frame))
        self.assertIn("stopped", self.text("paint-speed-shown"))
        time.sleep(0.5)  # stopped: it stays where it was stepped to
        self.assertEqual(self.page.evaluate(
            "document.getElementById('paint-turn').dataset.frame"), str(frame))
        self.assert_sheet(Sprite(), "stepping changes no cell")


# The painter's messages at their longest, shown together for the sizes.
LONG_MESSAGES = """(() => {
  const say = (id, text) => { const e = document.getElementById(id); e.textContent = text; e.hidden = false; };
  say('paint-note', 'Your work is not being kept in this browser (it could not be written: the ' +
      'storage is full). Painting goes on; save to a file to keep it.');
  say('paint-problem', 'Something went wrong in the painter (TypeError: x is undefined). ' +
      'Save your sprite to a file, then reload the page.');
  say('paint-loader', 'The viewer loads record 1, ship: the first record that draws a cell.');
})()"""

# Every element of the painter that shows, as [what, left, top, right, bottom].
PAINTER_BOXES = """[...document.querySelectorAll('#painter *')].filter((e) => e.getClientRects().length &&
  !e.closest('#paint-help')).map((e) => { const r = e.getBoundingClientRect();
  return [e.id || e.className || e.tagName, r.left, r.top, r.right, r.bottom]; })"""


class SizesTest(PaintTest):
    def tearDown(self):
        self.page.send("Emulation.clearDeviceMetricsOverride")
        super().tearDown()

    def view(self, width, height, ratio=1, mobile=False):
        self.page.send("Emulation.setDeviceMetricsOverride", {
            "width": width, "height": height, "deviceScaleFactor": ratio, "mobile": mobile})

    def test_the_whole_painter_fits_a_laptop_and_nothing_is_wider_than_a_phone(self):
        for width, height, mobile in ((1280, 720, False), (1366, 768, False), (390, 844, True)):
            with self.subTest(size=f"{width} x {height}"):
                self.view(width, height, 3 if mobile else 1, mobile)
                self.open_painter()
                self.page.evaluate(LONG_MESSAGES)
                self.settle()
                scroll = self.page.evaluate("[document.documentElement.scrollWidth, "
                                            "document.documentElement.scrollHeight]")
                self.assertEqual(scroll[0], width, "wider than the screen")
                if not mobile:
                    self.assertEqual(scroll[1], height, "taller than the window")
                for name, left, top, right, bottom in self.page.evaluate(PAINTER_BOXES):
                    self.assertTrue(left >= 0 and right <= width + 0.01,
                                    f"{name} is outside the screen: {left} to {right}")
                    if not mobile:
                        self.assertLessEqual(bottom, height + 0.01, f"{name} is below the fold")

    def assert_crisp(self, ratio, shown, name):
        """The grid on whole screen pixels, whole screen pixels a cell, and
        in a screenshot only the colours SHOWN: no blurred edge."""
        left, top, width, height, pixels = self.page.evaluate("""(() => {
            const c = document.getElementById('paint-grid'); const r = c.getBoundingClientRect();
            return [r.left, r.top, r.width, r.height, c.width]; })()""")
        for what, value in (("left", left), ("top", top)):
            # Within the layout's own unit, 1/64 of a CSS pixel.
            self.assertAlmostEqual(value * ratio, round(value * ratio), delta=ratio / 64,
                                   msg=f"the grid's {what} edge is inside a screen pixel")
        self.assertAlmostEqual(width * ratio, pixels, delta=0.01)
        self.assertEqual(pixels % 30, 0, "cells of unequal width")
        shot = self.page.send("Page.captureScreenshot", {"format": "png", "clip": {
            "x": left, "y": top, "width": width, "height": height, "scale": 1}})
        path = os.path.join(self.work, f"{name}.png")
        with open(path, "wb") as f:
            f.write(base64.b64decode(shot["data"]))
        shot_width, shot_height, channels, data = native.read_png(path, (2, 6))
        self.assertEqual((shot_width, shot_height), (pixels, pixels))
        # Inside the grid's outermost screen pixels, which the clip may
        # share with the page round it.
        colours = set()
        for y in range(1, shot_height - 1):
            at = (y * shot_width + 1) * channels
            colours.update(tuple(data[i:i + 3]) for i in range(at, at + (shot_width - 2) * channels,
                                                               channels))
        rgb = lambda c: (native.PALETTE[c] >> 16, (native.PALETTE[c] >> 8) & 255,
                         native.PALETTE[c] & 255)
        self.assertEqual(colours, {rgb(c) for c in shown},
                         f"{name}: colours between the cells': blurred edges")

    def test_cells_are_whole_screen_pixels_at_every_pixel_ratio(self):
        for n, ratio in enumerate((1, 1.25, 1.5, 2)):
            with self.subTest(ratio=ratio):
                self.view(1280, 720, ratio)
                if n == 0:
                    self.open_painter()
                else:  # the painted sprite comes back
                    self.leave("location.reload()")
                    self.settle()
                # Two colours and nothing between them: grid lines off (the
                # setting comes back with the reload), no marks.
                self.keys(*(["h"] if n == 0 else []), "4", "g")
                self.stroke([(0, 0)])
                self.keys("e", "l")
                self.stroke([(0, 29), (29, 0)])
                self.assert_crisp(ratio, {4, 14}, f"grid-{ratio}")



class ZoomTest(SizesTest):
    """Zoomed in a browser of its own: after the other sizes' pixel ratios,
    headless Chromium's clipped screenshots of the same tab never came."""

    test_the_whole_painter_fits_a_laptop_and_nothing_is_wider_than_a_phone = None
    test_cells_are_whole_screen_pixels_at_every_pixel_ratio = None

    def test_the_wheel_and_keys_zoom_about_the_cell_under_the_pointer(self):
        self.view(1280, 720, 1.25)
        self.open_painter()
        self.keys("h", "4", "g")  # no grid lines: only the cells' colours show
        self.stroke([(0, 0)])
        size = self.page.evaluate("document.getElementById('paint-grid').width")
        point = self.cell_point(20, 8)
        self.page.send("Input.dispatchMouseEvent", {"type": "mouseMoved", "x": point[0],
                                                    "y": point[1]})
        wheel = lambda dy: self.page.send("Input.dispatchMouseEvent", {
            "type": "mouseWheel", "x": point[0], "y": point[1], "deltaX": 0, "deltaY": dy})
        for _ in range(3):
            wheel(-100)
        self.settle()
        self.assertEqual(self.page.evaluate("document.getElementById('paint-grid').dataset.zoom"),
                         "4")
        self.assertEqual(self.text("paint-cell"), "Cell (20, 8): value 4")
        # The canvas stays as it was; its cells are four times as wide.
        self.assertEqual(self.page.evaluate("document.getElementById('paint-grid').width"), size)
        self.assertEqual(self.page.evaluate("[scrollX, scrollY]"), [0, 0], "the page scrolled")
        self.keys("9", "p")
        # Where the pointer is, not where the unzoomed grid had the cell.
        self.mouse("mousePressed", point)
        self.mouse("mouseReleased", point)
        self.page.send("Input.dispatchMouseEvent", {"type": "mouseMoved", "x": 1, "y": 1})
        self.settle()
        self.assert_sheet(Sprite().filled(0, 0, 4).paint([(20, 8)], 9),
                          "a click on the zoomed grid")
        self.assert_crisp(1.25, {4, 9}, "zoomed")
        self.keys("]", "[", "[", "[", "[")
        self.assertEqual(self.page.evaluate("document.getElementById('paint-grid').dataset.zoom"),
                         "1")
        self.assertEqual(self.cell_point(20, 8), point, "zoomed out: the grid as it was")


class IdleTest(PaintTest):
    """What runs while nothing is painted, counted in a DevTools trace of
    the page's main thread: animation-frame callbacks and timers."""

    def callbacks(self, seconds):
        """The animation-frame callbacks and the timers fired in SECONDS."""
        done = len(self.page.events_of("Tracing.tracingComplete"))
        collected = len(self.page.events_of("Tracing.dataCollected"))
        self.page.send("Tracing.start", {"categories": "devtools.timeline,blink.user_timing",
                                         "transferMode": "ReportEvents"})
        self.page.evaluate("performance.mark('idle-watch')")
        time.sleep(seconds)
        self.page.send("Tracing.end")
        deadline = time.monotonic() + 30
        while len(self.page.events_of("Tracing.tracingComplete")) == done:
            self.assertLess(time.monotonic(), deadline, "no tracingComplete")
            time.sleep(0.05)
        events = [e for chunk in self.page.events_of("Tracing.dataCollected")[collected:]
                  for e in chunk["value"]]
        mark = next(e for e in events if e.get("name") == "idle-watch")
        main = [e for e in events if (e.get("pid"), e.get("tid")) == (mark["pid"], mark["tid"])]
        return (sum(1 for e in main if e.get("name") == "FireAnimationFrame"),
                sum(1 for e in main if e.get("name") == "TimerFire"))

    def test_nothing_runs_while_the_turning_view_is_stopped_or_hidden(self):
        self.open_painter()
        time.sleep(1)  # the start's own after-work: storage, the cells' places
        frames, timers = self.callbacks(2)
        # Five steps a second: a timer a step, and a frame to draw each.
        self.assertIn(timers, range(9, 12), "timers while it turns at 5 a second")
        self.assertIn(frames, range(9, 12), "animation frames while it turns at 5 a second")
        self.keys("t")
        time.sleep(0.5)
        self.assertEqual(self.callbacks(2), (0, 0), "while it is stopped")
        self.keys("t")
        self.page.evaluate("import('./mode.js').then((mode) => mode.setMode('view'))")
        time.sleep(0.5)
        self.assertEqual(self.callbacks(2), (0, 0), "while the painter is hidden")
        # Pointer moves over the grid draw in the frame after them, once.
        self.page.evaluate("import('./mode.js').then((mode) => mode.setMode('paint'))")
        self.keys("t")
        time.sleep(0.5)
        frame = self.page.evaluate("document.getElementById('paint-turn').dataset.frame")
        self.stroke([(a, 4) for a in range(10)])
        time.sleep(0.5)
        self.assertEqual(self.callbacks(1), (0, 0), "after a stroke")
        self.assertEqual(self.page.evaluate(
            "document.getElementById('paint-turn').dataset.frame"), frame)


def frame_pixels(sheet, colour=None):
    """For each frame of a 164 x 124 sheet: its pixels (x, y) that are drawn (in colour)."""
    frames = []
    for k in range(16):
        left, top = (k % 4) * 41, (k // 4) * 31
        frames.append({(x, y) for y in range(31) for x in range(41)
                       if (sheet[(top + y) * 164 + left + x] == colour if colour is not None
                           else sheet[(top + y) * 164 + left + x] != 0)})
    return frames


class MappingTest(PaintTest):
    def hover(self, point):
        self.page.send("Input.dispatchMouseEvent", {"type": "mouseMoved", "x": point[0],
                                                    "y": point[1]})
        self.settle()

    def sheet_point(self, k, x, y):
        box = self.page.evaluate("""(() => {
            const r = document.getElementById('paint-sheet').getBoundingClientRect();
            return [r.left, r.top, r.width, r.height]; })()""")
        return (box[0] + ((k % 4) * 41 + x + 0.5) * box[2] / 164,
                box[1] + ((k // 4) * 31 + y + 0.5) * box[3] / 124)

    def test_a_corner_cell_marks_where_the_frames_put_it(self):
        self.open_painter()
        for cell in ((0, 0), (29, 29)):
            with self.subTest(cell=cell):
                self.keys("ctrl+z")
                self.stroke([cell])
                frames = frame_pixels(self.frames_of(Sprite().paint([cell], 15))[2])
                self.assertTrue(all(len(f) <= 1 for f in frames))
                self.hover(self.cell_point(*cell))
                marked = self.page.evaluate("document.getElementById('paint-marks').dataset.marked")
                expected = " ".join(f"{k + 1}:{x},{y}" for k, f in enumerate(frames)
                                    for (x, y) in f)
                self.assertEqual(marked, expected)
                # And back: a frame pixel names the cells drawn on it, first the one shown.
                k = next(k for k, f in enumerate(frames) if f)
                (x, y), = frames[k]
                self.hover(self.sheet_point(k, x, y))
                cells = self.page.evaluate(
                    "document.getElementById('paint-grid').dataset.hoverCells").split()
                self.assertEqual(cells[0], str(cell[0] * 30 + cell[1]))
                self.assertIn(f"Frame {k + 1}, pixel ({x}, {y}): from cell", self.text("paint-where"))

    def test_lost_cells_outside_the_box_or_drawn_over(self):
        self.open_painter()
        # (29, 29) leaves the box at some angles; (5, 1) is under (5, 2) at some.
        self.keys("9")
        self.stroke([(29, 29)])
        self.keys("4")
        self.stroke([(5, 1)])
        self.keys("e")
        self.stroke([(5, 2)])
        sprite = Sprite({(29, 29): 9, (5, 1): 4, (5, 2): 14})
        sheet = self.frames_of(sprite)[2]
        self.keys("o")
        for cell, colour in (((29, 29), 9), ((5, 1), 4), ((5, 2), 14)):
            with self.subTest(cell=cell):
                lost = [k + 1 for k, f in enumerate(frame_pixels(sheet, colour)) if not f]
                self.hover(self.cell_point(*cell))
                shown = self.text("paint-cell")
                if lost:
                    frames = "frames" if len(lost) > 1 else "frame"
                    self.assertTrue(
                        shown.endswith(f"; lost in {frames} {', '.join(map(str, lost))}"), shown)
                else:
                    self.assertNotIn("lost", shown)
        self.assertTrue(any(not f for f in frame_pixels(sheet, 9)), "(29, 29) is lost somewhere")
        self.assertTrue(any(not f for f in frame_pixels(sheet, 4)), "(5, 1) is lost somewhere")


class TouchTest(PaintTest):
    def setUp(self):
        super().setUp()
        self.page.send("Emulation.setDeviceMetricsOverride", {
            "width": 390, "height": 844, "deviceScaleFactor": 3, "mobile": True})
        self.page.send("Emulation.setTouchEmulationEnabled", {"enabled": True,
                                                              "maxTouchPoints": 5})

    def touch(self, kind, points):
        self.page.send("Input.dispatchTouchEvent", {
            "type": kind, "touchPoints": [{"x": x, "y": y, "id": i} for i, (x, y) in points]})

    def test_a_phone_fits_and_fingers_paint_or_pan(self):
        self.open_painter()
        boxes = self.page.evaluate("""['#paint-grid', '.paint-palette', '.paint-tools',
            '#paint-turn'].map((s) => { const r = document.querySelector(s).getBoundingClientRect();
            return [s, r.left, r.top, r.right, r.bottom]; })""")
        for name, left, top, right, bottom in boxes:
            self.assertTrue(left >= 0 and right <= 390 and top >= 0 and bottom <= 844,
                            f"{name} is outside the phone's screen: {left, top, right, bottom}")
        self.assertEqual(self.page.evaluate(
            "getComputedStyle(document.getElementById('paint-grid')).touchAction"), "none")
        # Two fingers move the grid and paint nothing.
        view = self.page.evaluate("document.getElementById('paint-grid').dataset.view || ''")
        p, q = self.cell_point(5, 5), self.cell_point(15, 15)
        self.touch("touchStart", [(0, p), (1, q)])
        for step in range(1, 5):
            self.touch("touchMove", [(0, (p[0] + 10 * step, p[1] + 8 * step)),
                                     (1, (q[0] + 10 * step, q[1] + 8 * step))])
        self.touch("touchEnd", [])
        self.settle()
        self.assertNotEqual(self.page.evaluate(
            "document.getElementById('paint-grid').dataset.view"), view)
        self.assert_sheet(Sprite(), "after a two-finger pan")
        self.assertEqual(self.data("paintDirty"), "false")
        # One finger paints, where the moved grid now is; a tap is one cell.
        self.keys("c")
        start, end = self.cell_point(3, 3), self.cell_point(12, 3)
        self.touch("touchStart", [(0, start)])
        self.touch("touchMove", [(0, ((start[0] + end[0]) / 2, start[1]))])
        self.touch("touchMove", [(0, end)])
        self.touch("touchEnd", [])
        tap = self.cell_point(20, 20)
        self.touch("touchStart", [(0, tap)])
        self.touch("touchEnd", [])
        self.settle()
        self.assert_sheet(Sprite().paint([(a, 3) for a in range(3, 13)] + [(20, 20)], 12),
                          "after a stroke and a tap")
        self.assertEqual(self.page.evaluate("[scrollX, scrollY]"), [0, 0])


class InPlaceTest(PaintTest):
    """The painter as `scftool paint FILE` serves it: FILE shown at the start,
    Ctrl+S writing it back, and a refused or failed save said beside Save."""

    def setUp(self):
        super().setUp()
        self.runs = []
        self.asked = []  # the questions Save asked

    def tearDown(self):
        try:
            super().tearDown()
        finally:
            for run in self.runs:
                run.end()

    def serve(self, name, data=None):
        path = os.path.join(self.work, name)
        if data is not None:
            paint_server_test.write(path, data)
        run = paint_server_test.Painting(path)
        self.runs.append(run)
        self.origin = run.origin + "/"
        self.page.navigate(run.address)
        self.page.wait_for("document.body.dataset.paint == 'ready'")
        self.settle()
        return run

    def assert_no_script_error(self):
        # The server's refusals of a save and its 404 for a file not there
        # yet are answers the page reads, not faults, and so is a server
        # ended on purpose; the browser logs them.
        with self.browser.changed:
            self.browser.events[:] = [
                e for e in self.browser.events
                if not (e["method"] == "Log.entryAdded" and
                        e["params"]["entry"].get("url", "").endswith(
                            ("/served/file", "/served/presence")))]
        super().assert_no_script_error()

    def save_answering(self, *answers):
        """Ctrl+S, answering each question it asks in turn; the save's end."""
        before = len(self.page.events_of("Page.javascriptDialogOpening"))
        self.page.evaluate("delete document.body.dataset.paintSave")
        self.page.evaluate("document.getElementById('paint-grid').focus()")
        # The key's events return only once its question is answered.
        pressing = threading.Thread(target=self.page.press, args=key_of("ctrl+s"))
        pressing.start()
        for accept in answers:
            deadline = time.monotonic() + 10
            while len(self.page.events_of("Page.javascriptDialogOpening")) == before:
                self.assertLess(time.monotonic(), deadline, "no question")
                time.sleep(0.05)
            before += 1
            question = self.page.events_of("Page.javascriptDialogOpening")[-1]
            self.assertEqual(question["type"], "confirm")
            self.page.send("Page.handleJavaScriptDialog", {"accept": accept})
            self.asked.append(question["message"])
        pressing.join()
        outcome = self.page.wait_for("document.body.dataset.paintSave")
        self.assertEqual(len(self.page.events_of("Page.javascriptDialogOpening")), before,
                         "more questions than answers")
        return outcome

    def record_after(self, data, number, cells, colour, name=""):
        """The record scftool import makes of record number's art with cells painted."""
        path = os.path.join(self.work, f"record-{time.monotonic_ns()}.SCF")
        with open(path, "wb") as f:
            f.write(data)
        run_scftool("export", path, "--record", str(number), "-o", path + ".txt")
        with open(path + ".txt") as f:
            sprite = Sprite.of_art(f.read()).paint(cells, colour)
        with open(self.sprite_file(sprite, name), "rb") as f:
            return f.read()

    def test_ctrl_s_writes_the_file_back_with_every_other_record_as_it_was(self):
        original = paint_server_test.sample("several.SCF")
        run = self.serve("ship.SCF", original)
        options = self.page.evaluate(
            "[...document.getElementById('paint-record').options].map((o) => o.textContent)")
        self.assertEqual(options, ['1: "circle"', '2: ""', '3: "square"'])
        self.assertIn("The viewer loads this record: record 2", self.text("paint-loader"))
        self.assertEqual(self.page.evaluate("document.getElementById('paint-save').title"),
                         "Save into ship.SCF (Ctrl+S)")
        cells = [(0, 0), (1, 0), (2, 0), (2, 1)]
        self.keys("c")
        self.stroke(cells)
        self.assertEqual(self.save_answering(), "saved")
        expected = (original[:RECORD] + self.record_after(original, 2, cells, 12) +
                    original[2 * RECORD:])
        self.assertEqual(paint_server_test.read(run.path), expected)
        self.assertEqual(self.text("paint-saved"), "Saved into ship.SCF")
        self.assertEqual(self.data("paintDirty"), "false")
        self.assertEqual([n for n in os.listdir(self.work) if n.startswith(".")], [])
        # A reload shows the file as saved, with nothing asked.
        self.page.navigate(run.address)
        self.page.wait_for("document.body.dataset.paint == 'ready'")
        self.assertEqual(self.data("paintDirty"), "false")
        self.assertEqual(self.save_answering(), "saved")
        self.assertEqual(paint_server_test.read(run.path), expected)

    def test_a_file_changed_on_disk_is_said_and_replaced_only_when_the_user_says_so(self):
        original = paint_server_test.sample("test.SCF")
        run = self.serve("ship.SCF", original)
        self.stroke([(5, 5)])
        theirs = paint_server_test.sample("asymmetric.SCF")
        paint_server_test.write(run.path, theirs)
        self.assertEqual(self.save_answering(False), "failed")
        self.assertIn("ship.SCF changed on disk", self.asked[0])
        self.assertIn("ship.SCF changed on disk", self.text("paint-saved"))
        self.assertEqual(paint_server_test.read(run.path), theirs)
        self.assertEqual(self.data("paintDirty"), "true")
        self.assertEqual(self.save_answering(True), "saved")
        self.assertEqual(paint_server_test.read(run.path),
                         self.record_after(original, 1, [(5, 5)], 15, "ship"))

    def test_a_failed_save_is_said_beside_save_and_the_work_stays(self):
        original = paint_server_test.sample("test.SCF")
        run = self.serve("ship.SCF", original)
        self.stroke([(9, 9)])
        moved = self.work + "-moved"
        os.rename(self.work, moved)
        try:
            self.assertEqual(self.save_answering(True), "failed")
        finally:
            os.rename(moved, self.work)
        said = self.text("paint-saved")
        self.assertTrue(said.startswith("Not saved: "), said)
        self.assertIn("No such file or directory", said)
        self.assertEqual(self.data("paintDirty"), "true")
        self.stroke([(9, 10)])
        self.assertIn("No such file or directory", self.text("paint-saved"))
        self.assertEqual(paint_server_test.read(run.path), original)
        # The folder back: asked again (the file is there again), and saved.
        self.assertEqual(self.save_answering(True), "saved")
        self.assertEqual(paint_server_test.read(run.path),
                         self.record_after(original, 1, [(9, 9), (9, 10)], 15, "ship"))
        self.assertEqual(self.text("paint-saved"), "Saved into ship.SCF")

    def test_with_the_server_gone_a_save_downloads_a_copy_and_says_so(self):
        downloads = os.path.join(self.work, "downloads")
        os.makedirs(downloads)
        self.browser.send("Browser.setDownloadBehavior", {
            "behavior": "allowAndName", "downloadPath": downloads, "eventsEnabled": True})
        original = paint_server_test.sample("test.SCF")
        run = self.serve("ship.SCF", original)
        self.stroke([(6, 6)])
        self.assertEqual(run.end(), 0)
        before = len(self.browser.events_of("Browser.downloadProgress"))
        self.assertEqual(self.save_answering(), "failed")
        said = self.text("paint-saved")
        self.assertIn("Not saved into ship.SCF: scftool paint, which served this page, is not "
                      "running; a copy was downloaded instead", said)
        deadline = time.monotonic() + 20
        while not [e for e in self.browser.events_of("Browser.downloadProgress")[before:]
                   if e["state"] == "completed"]:
            self.assertLess(time.monotonic(), deadline, "no download")
            time.sleep(0.05)
        done = [e for e in self.browser.events_of("Browser.downloadProgress")[before:]
                if e["state"] == "completed"][0]
        self.assertEqual(paint_server_test.read(os.path.join(downloads, done["guid"])),
                         self.record_after(original, 1, [(6, 6)], 15, "ship"))
        self.assertEqual(paint_server_test.read(run.path), original)
        self.assertEqual(self.data("paintDirty"), "true")

    def test_a_file_not_there_yet_is_a_new_sprite_made_by_the_first_save(self):
        run = self.serve("new.SCF")
        self.assertEqual(self.page.evaluate("document.getElementById('paint-name').value"), "")
        self.assertEqual(self.sheet(), self.frames_of(Sprite())[2])
        self.stroke([(3, 4)])
        self.assertEqual(self.save_answering(), "saved")
        with open(self.sprite_file(Sprite().paint([(3, 4)], 15)), "rb") as f:
            self.assertEqual(paint_server_test.read(run.path), f.read())


class AddressTest(PaintTest):
    def test_a_sprite_link_opens_in_the_painter(self):
        path = os.path.join(web_test.EXAMPLES, "asymmetric.SCF")
        with open(path, "rb") as f:
            record = f.read()
        expected = self.scftool_frames(path)
        link = "?paint#sprite=" + base64.urlsafe_b64encode(record).decode().rstrip("=")
        self.open_painter(link)
        self.assertEqual(self.sheet(), expected, "the linked sprite")
        self.assertEqual(self.page.evaluate("location.hash"), "")
        # The painter's own link gives the same sprite in a new tab.
        made = self.page.evaluate("""(() => { document.querySelector('[data-act="link"]').click();
            return document.getElementById('paint-note').textContent.replace(/^[^:]*: /, ''); })()""")
        self.assertEqual(made, self.site.url + link)

    def test_a_link_asks_before_it_replaces_unsaved_work(self):
        self.open_painter()
        self.stroke([(7, 7)])
        painted = Sprite().paint([(7, 7)], 15)
        with open(self.sprite_file(Sprite().paint([(1, 1)], 2)), "rb") as f:
            record = f.read()
        for accept in (False, True):
            before = len(self.page.events_of("Page.javascriptDialogOpening"))
            self.page.evaluate("setTimeout(() => { location.hash = '#sprite=%s'; }, 0)"
                               % base64.urlsafe_b64encode(record).decode())
            deadline = time.monotonic() + 10
            while len(self.page.events_of("Page.javascriptDialogOpening")) == before:
                self.assertLess(time.monotonic(), deadline, "no question")
                time.sleep(0.05)
            self.assertEqual(self.page.events_of("Page.javascriptDialogOpening")[-1]["type"],
                             "confirm")
            self.page.send("Page.handleJavaScriptDialog", {"accept": accept})
            self.settle()
            self.assert_sheet(Sprite().paint([(1, 1)], 2) if accept else painted,
                              f"answered {accept}")

    def test_view_runs_the_viewer_on_the_painted_sprite_and_paint_comes_back(self):
        self.open_painter()
        self.keys("e")
        self.stroke([(0, 10), (29, 10)])
        sprite = Sprite().paint([(a, 10) for a in range(30)], 14)
        with open(self.sprite_file(sprite), "rb") as f:
            expected = self.native(sprite=f.read())
        self.click('[data-act="view"]')
        self.page.wait_for("document.body.dataset.state == 'waiting'")
        self.assert_screen(expected.screen(1), "the viewer on the painted sprite")
        self.assertNotIn("paint", self.page.evaluate("location.search"))
        # The painter hidden does no work while the viewer waits.
        time.sleep(0.5)
        before = self.page.metric("TaskDuration")
        time.sleep(2)
        busy = self.page.metric("TaskDuration") - before
        self.assertLess(busy, 0.02, f"the main thread worked {busy * 1000:.1f} ms in 2 s")
        # The viewer's Paint opens the file it shows.
        self.click("#paint")
        self.page.wait_for("document.body.dataset.mode == 'paint'")
        self.settle()
        self.assert_sheet(sprite, "painting the viewed file")

    def test_paint_from_the_viewer_opens_its_file(self):
        expected = self.scftool_frames(os.path.join(web_test.EXAMPLES, "test.SCF"))
        # Whichever of the files the first run waits for arrives last: the
        # painter's way in is told the file the run shows.
        for held in (None, "samples/test.SCF", "scfview.js"):
            with self.subTest(held=held):
                released = self.hold_back(held, 0.5) if held else None
                self.open("")
                if released:
                    self.assertTrue(released.wait(10), f"{held} was never asked for")
                self.page.send("Fetch.disable")
                self.click("#paint")
                self.page.wait_for("document.body.dataset.paint == 'ready'")
                self.settle()
                self.assertEqual(self.sheet(), expected)
                self.assertIn("paint", self.page.evaluate("location.search"))

    def hold_back(self, name, seconds):
        """The next request for the site's file name answered seconds late
        (the network's, not the service worker's copy); the event returned
        is set once it has been."""
        self.page.send("Network.setBypassServiceWorker", {"bypass": True})
        self.page.send("Fetch.enable", {"patterns": [{"urlPattern": f"*/{name}"}]})
        page, released = self.page, threading.Event()
        before = len(page.events_of("Fetch.requestPaused"))

        def release():
            deadline = time.monotonic() + 20
            while time.monotonic() < deadline:
                paused = page.events_of("Fetch.requestPaused")[before:]
                if paused:
                    time.sleep(seconds)
                    page.send("Fetch.continueRequest", {"requestId": paused[0]["requestId"]})
                    released.set()
                    return
                time.sleep(0.02)

        threading.Thread(target=release, daemon=True).start()
        return released

    def scftool_frames(self, path):
        out = os.path.join(self.work, f"frames-{time.monotonic_ns()}.png")
        run_scftool("frames", path, "-o", out)
        return native.read_palette_png(out)[2]


def test_picture():
    """120 x 90: a gradient to dither, blocks of exact colours (black among
    them), a transparent corner."""
    pixels = []
    for y in range(90):
        for x in range(120):
            if x >= 90 and y >= 60:
                pixels.append(0x12345600)  # transparent, whatever its colour
            elif x < 60:
                level = (x * 255) // 59
                pixels.append((level << 24) | ((255 - level) << 16) | ((y * 2) << 8) | 0xFF)
            else:
                pixels.append((native.PALETTE[(x // 6 + y // 6) % 16] << 8) | 0xFF)
    return rgba_png(120, 90, pixels)


class PictureTest(PaintTest):
    def setUp(self):
        super().setUp()
        self.page.send("Emulation.setDeviceMetricsOverride",
                       {"width": 1280, "height": 720, "deviceScaleFactor": 1, "mobile": False})
        self.picture = os.path.join(self.work, "picture.png")
        with open(self.picture, "wb") as f:
            f.write(test_picture())

    def open_picture(self, path):
        self.choose(path)
        self.page.wait_for("document.body.dataset.paintPicture == 'open'")
        self.settle()

    def set_choices(self, placement, x=0, y=0, dither=0, alpha=128):
        self.page.evaluate("""((placement, x, y, dither, alpha) => {
            document.querySelector(`input[value=${placement}]`).checked = true;
            document.getElementById('paint-crop-x').value = x;
            document.getElementById('paint-crop-y').value = y;
            document.getElementById('paint-dither').value = dither;
            const last = document.getElementById('paint-alpha');
            last.value = alpha;
            last.dispatchEvent(new Event('input'));
        })(%s)""" % ", ".join(json.dumps(v) for v in (placement, x, y, dither, alpha)))
        self.settle()

    def cells(self):
        """The painted record's 900 cells, from its Link."""
        self.click('[data-act="link"]')
        link = self.text("paint-note").split("#sprite=")[1]
        record = base64.urlsafe_b64decode(link + "=" * (-len(link) % 4))
        self.assertEqual(len(record), RECORD)
        return record[41:]

    def imported(self, *options):
        out = os.path.join(self.work, f"imported-{time.monotonic_ns()}.SCF")
        run_scftool("import", self.picture, "-o", out, "--name=", *options)
        with open(out, "rb") as f:
            return f.read()

    def visible(self, element_id):
        return self.page.evaluate("""((id) => {
            const r = document.getElementById(id).getBoundingClientRect();
            return r.width > 0 && r.top >= 0 && r.left >= 0 && r.bottom <= innerHeight &&
                   r.right <= innerWidth; })(%s)""" % json.dumps(element_id))

    def test_the_cells_are_scftool_imports_for_the_same_choices(self):
        self.open_painter()
        dithers = ["none", "ordered", "diffusion"]
        cases = [("fit", 0, 0, 0, 128), ("fit", 0, 0, 1, 128), ("fit", 0, 0, 2, 255),
                 ("crop", 100, 70, 2, 128), ("crop", 10, 20, 1, 1), ("crop", 45, 0, 0, 128)]
        for placement, x, y, dither, alpha in cases:
            with self.subTest(placement=placement, x=x, y=y, dither=dither, alpha=alpha):
                self.open_picture(self.picture)
                self.set_choices(placement, x, y, dither, alpha)
                where = ["--fit"] if placement == "fit" else ["--crop", f"{x},{y}"]
                expected = self.imported(*where, "--dither", dithers[dither], "--alpha", str(alpha))
                self.keys("enter")
                self.assertEqual(self.data("paintPicture"), "closed")
                self.assertEqual(self.cells(), expected[41:])
                # The sheet is scftool's frames of that record.
                out = os.path.join(self.work, f"frames-{time.monotonic_ns()}")
                with open(out + ".SCF", "wb") as f:
                    f.write(expected)
                run_scftool("frames", out + ".SCF", "-o", out + ".png")
                self.assertEqual(self.sheet(), native.read_palette_png(out + ".png")[2])

    def test_a_photograph_sized_picture_comes_in(self):
        # 4000 x 3000, as a camera's: its RGBA is more than the module's
        # memory holds at first, so taking it grows the memory.
        width, height = 4000, 3000
        row = b"\0" + bytes.fromhex("FFFF55FF") * (width // 2) + bytes.fromhex("0000AAFF") * (width // 2)
        self.picture = os.path.join(self.work, "photograph.png")
        with open(self.picture, "wb") as f:
            f.write(png_of_rows(width, height, [row] * height))
        self.open_painter()
        self.open_picture(self.picture)
        self.assertEqual(self.text("paint-picture-problem"), "")
        self.keys("enter")
        self.assertEqual(self.cells(), self.imported("--fit")[41:])

    def test_a_picture_turned_by_its_exif_comes_in_as_scftool_takes_it(self):
        # The browser shows a PNG the way up its eXIf says; scftool import
        # turns it the same way. 3 x 2 of six colours, each orientation.
        row = lambda colours: b"\0" + b"".join(
            struct.pack(">I", native.PALETTE[c] << 8 | 0xFF) for c in colours)
        rows = [row([0, 15, 12]), row([9, 14, 10])]
        self.open_painter()
        for orientation in range(1, 9):
            with self.subTest(orientation=orientation):
                tiff = (b"MM" + struct.pack(">HIH", 42, 8, 1) +
                        struct.pack(">HHIHHI", 0x0112, 3, 1, orientation, 0, 0))
                self.picture = os.path.join(self.work, f"turned-{orientation}.png")
                with open(self.picture, "wb") as f:
                    f.write(png_of_rows(3, 2, rows, exif=tiff))
                self.open_picture(self.picture)
                self.keys("enter")
                self.assertEqual(self.cells(), self.imported()[41:])

    def test_accept_is_one_step_cancel_changes_nothing_and_a_drag_moves_the_crop(self):
        self.open_painter()
        self.keys("c")
        self.stroke([(2, 2), (8, 2)])
        before, sheet = self.cells(), self.sheet()
        self.open_picture(self.picture)
        self.assertTrue(self.visible("paint-picture"))
        self.assertNotEqual(self.sheet(), sheet, "the frames show the picture's cells")
        self.keys("esc")
        self.assertEqual(self.data("paintPicture"), "closed")
        self.assertEqual(self.sheet(), sheet)
        self.assertEqual(self.cells(), before)
        self.assertEqual(self.data("paintDirty"), "true")
        # A drag on the picture's view: the crop follows the pointer, live.
        self.open_picture(self.picture)
        view = self.page.evaluate("""(() => { const r = document.getElementById('paint-picture-view')
            .getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; })()""")
        at = lambda px, py: (view[0] + px * view[2] / 120, view[1] + py * view[3] / 90)
        self.mouse("mousePressed", at(30, 30))
        self.mouse("mouseMoved", at(60, 40))
        self.mouse("mouseMoved", at(75, 45))
        self.settle()
        shown = self.data("paintPictureShown").split()
        self.assertEqual(shown[0], "crop")
        self.assertLessEqual(abs(int(shown[1]) - 60), 2)
        self.assertLessEqual(abs(int(shown[2]) - 30), 2)
        self.mouse("mouseReleased", at(75, 45))
        self.settle()
        expected = self.imported("--crop", f"{shown[1]},{shown[2]}")
        self.click("#paint-picture-accept")
        taken = self.cells()
        self.assertEqual(taken, expected[41:])
        self.keys("ctrl+z")
        self.assertEqual(self.cells(), before)
        self.keys("ctrl+y")
        self.assertEqual(self.cells(), taken)

    def test_a_dropped_or_pasted_picture_comes_in(self):
        self.open_painter()
        expected = self.imported("--fit")[41:]
        drag = {"x": 300, "y": 300, "data": {"items": [], "files": [self.picture],
                                             "dragOperationsMask": 1}}
        for kind in ("dragEnter", "dragOver", "drop"):
            self.page.send("Input.dispatchDragEvent", {"type": kind, **drag})
        self.page.wait_for("document.body.dataset.paintPicture == 'open'")
        self.settle()
        self.keys("enter")
        self.assertEqual(self.cells(), expected)
        self.keys("delete")
        # Ctrl+V of a picture the clipboard holds.
        self.page.send("Browser.grantPermissions", {
            "origin": self.site.url.rstrip("/"),
            "permissions": ["clipboardReadWrite", "clipboardSanitizedWrite"]})
        with open(self.picture, "rb") as f:
            encoded = base64.b64encode(f.read()).decode()
        self.page.evaluate("""(async () => {
            const bytes = Uint8Array.from(atob(%s), (c) => c.charCodeAt(0));
            await navigator.clipboard.write(
                [new ClipboardItem({ 'image/png': new Blob([bytes], { type: 'image/png' }) })]);
        })()""" % json.dumps(encoded))
        self.page.evaluate("document.getElementById('paint-grid').focus()")
        for kind in ("rawKeyDown", "keyUp"):
            self.page.send("Input.dispatchKeyEvent", {
                "type": kind, "key": "v", "code": "KeyV", "windowsVirtualKeyCode": 86,
                "modifiers": web_test.CTRL, "commands": ["paste"] if kind == "rawKeyDown" else []})
        self.page.wait_for("document.body.dataset.paintPicture == 'open'")
        self.settle()
        self.set_choices("fit", dither=2)
        self.keys("enter")
        self.assertEqual(self.cells(), self.imported("--fit", "--dither", "diffusion")[41:])

    def test_refusals_show_where_the_user_looks(self):
        self.open_painter()
        self.stroke([(5, 5)])
        before = self.cells()
        # In the dialog: a crop outside the picture, and Accept cannot take it.
        self.open_picture(self.picture)
        self.set_choices("crop", 200, 0)
        self.assertIn("the crop's top left (200, 0) is outside the picture of 120 x 90 pixels",
                      self.text("paint-picture-problem"))
        self.assertTrue(self.visible("paint-picture-problem"))
        self.keys("enter")
        self.assertEqual(self.data("paintPicture"), "open")
        self.click("#paint-picture-cancel")
        # Beside the page, wherever it is scrolled: a picture too large, and a
        # damaged one the browser cannot decode.
        wide = os.path.join(self.work, "wide.png")
        with open(wide, "wb") as f:
            f.write(rgba_png(20000, 1, [0xFF0000FF] * 20000))
        cut = os.path.join(self.work, "cut.png")
        with open(cut, "wb") as f:
            f.write(test_picture()[:200])
        self.page.evaluate("window.scrollTo(0, 0)")
        for path, message in ((wide, "20000 x 1 pixels, more than 16384 on a side"),
                              (cut, "it looks like a PNG picture, not a sprite file, but the "
                                    "browser could not decode it")):
            with self.subTest(file=os.path.basename(path)):
                self.choose(path)
                self.page.wait_for("!document.getElementById('paint-problem').hidden")
                self.assertIn(message, self.text("paint-problem"))
                self.assertTrue(self.visible("paint-problem"))
                self.assertEqual(self.data("paintPicture"), "closed")
                self.assertEqual(self.cells(), before)

    def test_black_is_painted_and_a_stored_value_keeps_its_byte(self):
        self.open_painter()
        # Black over the box's border: key 0 paints black, stored as 16.
        self.keys("0")
        self.assertEqual(self.text("paint-colour"), "Colour 0 (black)")
        cells = [(a, 0) for a in range(30)] + [(29, b) for b in range(30)]
        self.stroke([(0, 0), (29, 0), (29, 29)])
        self.assert_sheet(Sprite().paint(cells, 0), "black painted")
        # A file's -16 stays -16 until it is painted over.
        record = bytearray(RECORD)
        record[41 + 3 * SIDE + 4] = 0xF0
        record[41 + 10 * SIDE + 10] = 7
        path = os.path.join(self.work, "kept.SCF")
        with open(path, "wb") as f:
            f.write(record)
        self.page.evaluate("window.confirm = () => true")
        self.choose(path)
        self.keys("e")
        self.stroke([(20, 20)])
        cells = self.cells()
        self.assertEqual(cells[3 * SIDE + 4], 0xF0)
        self.assertEqual(cells[20 * SIDE + 20], 14)
        self.keys("0")
        self.stroke([(3, 4)])
        self.assertEqual(self.cells()[3 * SIDE + 4], 16)


class StartTest(PaintTest):
    """A painter that cannot start, or fails as it runs, says so where the
    painter is; the viewer's problem line stays the viewer's."""

    def test_without_its_program_it_says_so_in_place_of_the_painter(self):
        bare = os.path.join(self.folders.name, "site-without-the-painters-program")
        shutil.copytree(web_test.OPTIONS.site, bare,
                        ignore=shutil.ignore_patterns("scfpaint.wasm*"))
        site = web_test.Site(bare)
        try:
            self.page.navigate(site.url + "?paint")
            self.page.wait_for("document.body.dataset.paint == 'failed'")
            self.assertEqual(self.text("paint-problem"),
                             "The painter could not start: its program (scfpaint.wasm) could not "
                             "be loaded or run. Reload the page to try again.")
            shown = self.page.evaluate("""[...document.getElementById('painter').children]
                .filter((e) => getComputedStyle(e).display != 'none').map((e) => e.id)""")
            self.assertEqual(shown, ["paint-problem"])
        finally:
            site.close()
        # The program's 404 is the point here, not an error of the page.
        logged = [e["entry"] for e in self.page.events_of("Log.entryAdded")
                  if e["entry"]["level"] == "error"
                  and "scfpaint.wasm" not in e["entry"].get("url", "")]
        self.assertEqual(logged, [])
        self.origin = site.url

    def test_an_error_as_it_runs_is_said_in_the_painter(self):
        self.open_painter()
        self.page.evaluate("setTimeout(() => { throw new Error('a fault'); }, 0)")
        self.page.evaluate("Promise.reject(new Error('a refusal')); 0")
        self.settle()
        self.page.wait_for("document.getElementById('paint-problem').textContent"
                           ".includes('a refusal')")
        self.assertEqual(self.text("paint-problem"),
                         "Something went wrong in the painter (Error: a refusal). "
                         "Save your sprite to a file, then reload the page.")
        self.assertFalse(self.page.evaluate("document.getElementById('paint-problem').hidden"))
        self.seen_faults = True

    def assert_no_script_error(self):
        if getattr(self, "seen_faults", False):
            thrown = [e["exceptionDetails"]["exception"]["description"]
                      for e in self.page.events_of("Runtime.exceptionThrown")]
            self.assertEqual(len(thrown), 2, thrown)
            self.assertEqual(self.problem(), "", "the viewer's problem line")
            return
        if self.origin != self.site.url:
            self.assertEqual(self.page.events_of("Runtime.exceptionThrown"), [])
            self.assertEqual(self.problem(), "", "the viewer's problem line")
            return
        super().assert_no_script_error()


def main():
    global SCFTOOL
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--site", required=True)
    parser.add_argument("--scfview", required=True)
    parser.add_argument("--scftool", required=True)
    options, rest = parser.parse_known_args()
    options.site = os.path.abspath(options.site)
    options.scfview = os.path.abspath(options.scfview)
    web_test.OPTIONS = options
    SCFTOOL = os.path.abspath(options.scftool)
    paint_server_test.OPTIONS = argparse.Namespace(scftool=SCFTOOL, site=options.site)
    if not os.path.exists(os.path.join(options.site, "scfpaint.wasm")):
        print(f"SKIPPED: no painter at {options.site}: the build needs emscripten "
              "(scripts/build.sh installs it)")
        return web_test.SKIPPED
    if not os.access(devtools.CHROMIUM, os.X_OK):
        print(f"SKIPPED: no {devtools.CHROMIUM} (scripts/test.sh installs chromium)")
        return web_test.SKIPPED
    program = unittest.main(argv=[sys.argv[0], "-v", *rest], exit=False)
    return 0 if program.result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
