#!/usr/bin/env python3
"""The painter's selection, clipboard, mirrors and files in place in a real
headless Chromium: real mouse strokes and keys, the frame sheet compared with
`scftool frames` of the sprite expected, the clipboard written and read
through the browser's own clipboard (permissions granted over DevTools), and
files in place through handles of the Origin Private File System given to the
page in place of the picker's.

Usage: paint_edit_test.py --site SITE --scfview SCFVIEW --scftool SCFTOOL [unittest arguments]
Exits 77 (skipped), saying why, without the site or chromium.
"""
import base64
import json
import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [HERE]
import native  # noqa: E402
import paint_test  # noqa: E402
import web_test  # noqa: E402
from paint_test import RECORD, SIDE, PaintTest, Sprite, run_scftool  # noqa: E402

CTRL = web_test.CTRL
SHIFT = web_test.SHIFT


def block(a, b, width, height):
    return [(x, y) for x in range(a, a + width) for y in range(b, b + height)]


def marked(a, b):
    """A 4 x 3 piece with a colour of its own in each cell, black among them,
    but one hole, so that a cell put anywhere but where it belongs shows."""
    sprite = Sprite()
    for i, (x, y) in enumerate(block(a, b, 4, 3)):
        if i != 5:
            sprite.paint([(x, y)], i)
    return sprite


class EditTest(PaintTest):
    def draw(self, sprite):
        """Paints the sprite's cells with the pencil, cell by cell."""
        self.keys("p")
        for (a, b), colour in sorted(sprite.cells.items()):
            self.keys(f"{colour:x}")
            self.stroke([(a, b)])

    def select(self, a0, b0, a1, b1):
        """A new selection (a press inside the one there would drag it)."""
        self.keys("esc", "s")
        self.stroke([(a0, b0), (a1, b1)])

    def ctrl(self, letter, shift=False):
        self.page.evaluate("document.getElementById('paint-grid').focus()")
        self.page.press(letter.upper() if shift else letter, f"Key{letter.upper()}",
                        ord(letter.upper()), None, CTRL | (SHIFT if shift else 0))
        self.settle()

    def command_key(self, name, letter, modifiers=CTRL):
        """Ctrl with a letter as the browser's own editing command (cut, copy,
        paste), as a real key press makes it."""
        self.page.evaluate("document.getElementById('paint-grid').focus()")
        upper = letter.upper()
        for kind in ("rawKeyDown", "keyUp"):
            params = {"type": kind, "key": letter, "code": f"Key{upper}",
                      "windowsVirtualKeyCode": ord(upper), "modifiers": modifiers}
            if kind == "rawKeyDown":
                params["commands"] = [name]
            self.page.send("Input.dispatchKeyEvent", params)
        self.settle()

    def selection(self):
        return self.data("paintSelection")

    def pick_record(self, i, page=None):
        (page or self.page).evaluate("""(() => { const s = document.getElementById('paint-record');
            s.value = '%d'; s.dispatchEvent(new Event('change')); })()""" % i)
        self.settle(page)

    def disabled(self, act):
        return self.page.evaluate(
            f"document.querySelector('[data-act=\"{act}\"]').disabled")


class SelectionTest(EditTest):
    def setUp(self):
        super().setUp()
        # The system's clipboard not to be read: the piece goes from record to
        # record and tab to tab by the page's own means.
        self.browser.send("Browser.setPermission", {
            "origin": self.site.url.rstrip("/"), "permission": {"name": "clipboard-read"},
            "setting": "denied"})

    def test_a_dragged_selection_moves_its_cells_in_one_step(self):
        self.open_painter()
        piece = marked(3, 3)
        self.draw(piece)
        self.select(3, 3, 6, 5)
        self.assertEqual(self.selection(), "3 3 4 3")
        self.assert_sheet(piece, "selecting changes no cell")
        # Dragged from inside, through a place past the edge and back.
        self.stroke([(4, 4), (28, 28), (14, 14)])
        moved = piece.mapped(lambda a, b: (a + 10, b + 10))
        self.assert_sheet(moved, "dragged by (10, 10)")
        self.assertEqual(self.selection(), "13 13 4 3")
        self.keys("ctrl+z")
        self.assert_sheet(piece, "the drag undone in one step")
        self.keys("ctrl+y")
        self.assert_sheet(moved, "redone")
        # The arrows move the selection's cells, a step a cell.
        self.keys("right", "down")
        self.assertEqual(self.selection(), "14 14 4 3")
        self.assert_sheet(piece.mapped(lambda a, b: (a + 11, b + 11)), "moved by the arrows")
        self.keys("ctrl+z", "ctrl+z")
        self.assert_sheet(moved, "the arrows' two steps undone")
        # Delete clears the selection only; with none (Escape), every cell.
        self.draw(Sprite({(0, 0): 9}))
        self.select(13, 13, 16, 15)
        self.keys("delete")
        self.assert_sheet(Sprite({(0, 0): 9}), "the selection deleted")
        self.keys("esc")
        self.assertEqual(self.selection(), "")
        self.keys("delete")
        self.assert_sheet(Sprite(), "every cell cleared")

    def test_cut_copy_and_paste_within_and_across_records_and_tabs(self):
        path = os.path.join(web_test.EXAMPLES, "several.SCF")
        self.open_painter()
        self.select(1, 1, 3, 3)
        self.choose(path)
        self.assertEqual(self.selection(), "")  # a rectangle of the file before goes
        self.keys("delete")  # record 2 blank, for a plain expectation
        piece = marked(2, 2)
        self.draw(piece)
        self.select(2, 2, 5, 4)
        self.assertFalse(self.disabled("copy"))
        self.click('[data-act="copy"]')
        # Pasted where it came from, it is selected there to be dragged.
        self.click('[data-act="paste"]')
        self.assertEqual(self.selection(), "2 2 4 3")
        self.stroke([(3, 3), (23, 13)])
        both = piece.copy()
        both.cells.update(piece.mapped(lambda a, b: (a + 20, b + 10)).cells)
        self.assert_sheet(both, "a copy dragged away from its original")
        # Cut: the cells go to the piece in one step.
        self.select(22, 12, 25, 14)
        self.command_key("cut", "x")
        self.assert_sheet(piece, "cut")
        self.keys("ctrl+z")
        self.assert_sheet(both, "the cut undone")
        self.keys("ctrl+y")
        # Into another record of the file, where the piece was cut from.
        self.pick_record(2)
        self.keys("esc", "delete")
        self.click('[data-act="paste"]')
        self.assert_sheet(piece.mapped(lambda a, b: (a + 20, b + 10)), "pasted in record 3")
        # And into another tab of the same page.
        other = self.browser.open_page()
        try:
            self.open_painter(page=other)
            for act in ("clear", "paste"):
                other.evaluate(f"document.querySelector('[data-act=\"{act}\"]').click()")
                self.settle(other)
            self.settle(other)
            self.assert_sheet(piece.mapped(lambda a, b: (a + 20, b + 10)), "pasted in a new tab",
                              page=other)
        finally:
            other.send("Page.close")

    def test_the_flips_act_on_the_selection_when_there_is_one(self):
        self.open_painter()
        piece = marked(10, 10)  # columns 10-13, rows 10-12
        outside = Sprite({(0, 29): 7, (29, 0): 8})
        start = piece.copy()
        start.cells.update(outside.cells)
        self.draw(start)
        self.select(10, 10, 13, 12)

        def within(where):
            out = outside.copy()
            out.cells.update(piece.mapped(where).cells)
            return out

        lr = within(lambda a, b: (23 - a, b))
        self.keys("j")
        self.assert_sheet(lr, "left to right")
        self.keys("j", "v")
        self.assert_sheet(within(lambda a, b: (a, 22 - b)), "upside down")
        self.keys("v")
        # About the anti-diagonal the four by three stands up as three by four,
        # from the same top left corner.
        self.keys("m")
        self.assertEqual(self.selection(), "10 10 3 4")
        self.assert_sheet(within(lambda a, b: (10 + 12 - b, 10 + 13 - a)), "anti-diagonal")
        self.keys(*["ctrl+z"] * 5)
        self.assert_sheet(start, "five flips, five steps")
        # With no selection, the whole grid: the viewer's own two as they were.
        self.keys("esc", "j")
        self.assert_sheet(start.mapped(lambda a, b: (29 - a, b)), "the whole grid left to right")


class ClipboardTest(EditTest):
    def setUp(self):
        super().setUp()
        self.browser.send("Browser.grantPermissions", {
            "origin": self.site.url.rstrip("/"),
            "permissions": ["clipboardReadWrite", "clipboardSanitizedWrite"]})

    def copied(self):
        """Ctrl+C, until the clipboard has been written."""
        self.page.evaluate("delete document.body.dataset.paintClipboard")
        self.command_key("copy", "c")
        self.page.wait_for("document.body.dataset.paintClipboard === 'written'")

    def clipboard(self):
        """What the system's clipboard holds: its text and its picture's
        pixels, as the browser reads them."""
        return self.page.evaluate("""(async () => {
            const found = {};
            for (const item of await navigator.clipboard.read()) {
              if (item.types.includes('text/plain')) {
                found.text = await (await item.getType('text/plain')).text();
              }
              if (item.types.includes('image/png')) {
                const bitmap = await createImageBitmap(await item.getType('image/png'));
                const canvas = document.createElement('canvas');
                canvas.width = bitmap.width;
                canvas.height = bitmap.height;
                const g = canvas.getContext('2d');
                g.drawImage(bitmap, 0, 0);
                found.size = [bitmap.width, bitmap.height];
                found.rgba = Array.from(g.getImageData(0, 0, bitmap.width, bitmap.height).data);
              }
            }
            return found; })()""")

    def put_clipboard(self, text=None, png=None):
        """Another program's copy: text, or a PNG file's bytes."""
        if text is not None:
            self.page.evaluate(f"navigator.clipboard.writeText({json.dumps(text)})")
        else:
            self.page.evaluate("""(async (b64) => {
                const bytes = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
                await navigator.clipboard.write([new ClipboardItem(
                  { 'image/png': new Blob([bytes], { type: 'image/png' }) })]); })(%s)"""
                               % json.dumps(base64.b64encode(png).decode()))

    def test_copy_writes_text_art_and_a_picture_that_paste_reads_back(self):
        self.open_painter()
        piece = marked(5, 6)
        self.draw(piece)
        self.select(5, 6, 8, 8)
        self.copied()
        found = self.clipboard()
        digits = "0123456789ABCDEF"
        self.assertEqual(found["text"], "".join(
            "".join("." if piece.at(a, b) is None else digits[piece.at(a, b)]
                    for a in range(5, 9)) + "\n" for b in range(6, 9)))
        self.assertEqual(found["size"], [4, 3])
        for b in range(3):
            for a in range(4):
                o = 4 * (b * 4 + a)
                colour = piece.at(5 + a, 6 + b)
                rgba = found["rgba"][o:o + 4]
                if colour is not None:
                    rgb = native.PALETTE[colour]
                    self.assertEqual(rgba, [rgb >> 16, (rgb >> 8) & 255, rgb & 255, 255], (a, b))
                else:
                    self.assertEqual(rgba[3], 0, (a, b))
        # The whole grid's text art is scftool's.
        self.ctrl("a")
        self.copied()
        art = os.path.join(self.work, "art.txt")
        run_scftool("export", self.sprite_file(piece), "-o", art)
        with open(art) as f:
            self.assertEqual(self.clipboard()["text"], f.read())

    def test_text_art_of_other_programs_is_pasted_in_the_middle_and_a_picture_brought_in(self):
        self.open_painter()
        # Text art of two rows by three columns: in the middle of the grid.
        self.put_clipboard(text=".5F\r\nA1.\r\n")
        self.command_key("paste", "v")
        art = Sprite({(14, 14): 5, (15, 14): 15, (13, 15): 10, (14, 15): 1})
        self.assert_sheet(art, "text art pasted")
        self.assertEqual(self.selection(), "13 14 3 2")
        # A whole sprite as scftool exports it as a PNG picture.
        sprite = Sprite().paint(block(0, 0, 30, 2), 12).paint([(29, 29)], 3)
        png = os.path.join(self.work, "sprite.png")
        run_scftool("export", self.sprite_file(sprite), "-o", png)
        with open(png, "rb") as f:
            self.put_clipboard(png=f.read())
        self.keys("esc", "delete")
        # Brought in as Open brings a picture in, by the Paste button and by
        # Ctrl+V alike: the picture's own dialog, its cells scftool import's.
        for paste in (lambda: self.click('[data-act="paste"]'),
                      lambda: self.command_key("paste", "v")):
            paste()
            self.page.wait_for("document.body.dataset.paintPicture == 'open'")
            self.click("#paint-picture-accept")
            self.assert_sheet(sprite, "a picture brought in")
            self.keys("ctrl+z")
            self.assert_sheet(Sprite(), "the picture undone in one step")
        # Text that is not text art pastes nothing and says why.
        self.put_clipboard(text="hello")
        self.command_key("paste", "v")
        self.assert_sheet(Sprite(), "nothing pasted")
        self.assertIn("not text art", self.text("paint-problem"))
        # Nor does anything else another program copied, whatever this
        # browser copied before.
        self.select(0, 0, 1, 1)
        self.copied()
        self.page.evaluate("""navigator.clipboard.write([new ClipboardItem(
            { 'text/html': new Blob(['<b>bold</b>'], { type: 'text/html' }) })])""")
        self.command_key("paste", "v")
        self.assertIn("holds no picture or text art", self.text("paint-problem"))
        self.assert_sheet(Sprite(), "nothing pasted over the copied cells")


class MirrorsTest(EditTest):
    def test_every_tool_draws_mirrored_about_the_axes_chosen(self):
        def images(cells, axes):
            out = set(cells)
            if axes & 1:
                out |= {(29 - a, b) for a, b in out}
            if axes & 2:
                out |= {(a, 29 - b) for a, b in out}
            return out

        self.open_painter()
        self.keys("y")
        self.assertEqual(self.data("paintSymmetry"), "1")
        self.assertEqual(self.page.evaluate(
            "document.querySelector('[data-act=\"symmetry-vertical\"]').getAttribute('aria-pressed')"),
            "true")
        line = [(a, 3) for a in range(2, 6)]
        self.keys("4")
        self.stroke([line[0], line[-1]])
        expected = Sprite().paint(images(line, 1), 4)
        self.assert_sheet(expected, "pencil about the vertical centre")
        self.keys("u", "9", "l")
        diagonal = [(1 + i, 20 + i) for i in range(5)]
        self.stroke([diagonal[0], diagonal[-1]])
        expected.paint(images(diagonal, 3), 9)
        self.assert_sheet(expected, "line about both")
        self.keys("q", "2")
        self.stroke([(5, 8), (9, 11)])
        outline = [(a, b) for a in range(5, 10) for b in range(8, 12)
                   if a in (5, 9) or b in (8, 11)]
        expected.paint(images(outline, 3), 2)
        self.assert_sheet(expected, "rectangle about both")
        self.keys("y", "g", "6")  # about the horizontal centre alone
        self.stroke([(7, 9)])
        expected = expected.filled(7, 9, 6).filled(7, 20, 6)
        self.assert_sheet(expected, "fill about the horizontal centre")
        self.keys("ctrl+z")
        self.assertEqual(self.data("paintSymmetry"), "2")
        # Kept with the settings for the next visit.
        self.page.wait_for("document.body.dataset.paintUnwritten === '0'")
        self.leave("location.reload()")
        self.assertEqual(self.data("paintSymmetry"), "2")


class HistoryTest(EditTest):
    def test_undo_and_redo_are_offered_only_with_a_step_to_take(self):
        self.open_painter()
        self.assertEqual((self.disabled("undo"), self.disabled("redo")), (True, True))
        self.stroke([(1, 1)])
        self.assertEqual((self.disabled("undo"), self.disabled("redo")), (False, True))
        self.keys("ctrl+z")
        self.assertEqual((self.disabled("undo"), self.disabled("redo")), (True, False))
        self.keys("ctrl+y")
        self.assertEqual((self.disabled("undo"), self.disabled("redo")), (False, True))
        self.assertEqual((self.disabled("cut"), self.disabled("copy")), (True, True))

    def test_the_cell_readout_follows_a_click_at_once(self):
        self.open_painter()
        self.keys("c")
        point = self.cell_point(7, 8)
        # No move before the press: the readout comes from the press itself,
        # with the value the pencil has just put there.
        self.mouse("mousePressed", point)
        self.mouse("mouseReleased", point)
        self.settle()
        self.assertEqual(self.text("paint-cell"), "Cell (7, 8): value 12")


class HandlesTest(EditTest):
    """Files in place through handles of the Origin Private File System,
    which the page's stubbed pickers hand out as the user's choice."""

    def put_file(self, name, data):
        self.page.evaluate("""(async (name, b64) => {
            const dir = await navigator.storage.getDirectory();
            const handle = await dir.getFileHandle(name, { create: true });
            const w = await handle.createWritable();
            await w.write(Uint8Array.from(atob(b64), (c) => c.charCodeAt(0)));
            await w.close(); })(%s, %s)""" % (json.dumps(name), json.dumps(base64.b64encode(data).decode())))

    def file_bytes(self, name):
        return base64.b64decode(self.page.evaluate("""(async (name) => {
            const dir = await navigator.storage.getDirectory();
            const file = await (await dir.getFileHandle(name)).getFile();
            let text = '';
            for (const byte of new Uint8Array(await file.arrayBuffer())) text += String.fromCharCode(byte);
            return btoa(text); })(%s)""" % json.dumps(name)))

    def stub_pickers(self, open_name=None, save_name=None):
        self.page.evaluate("""(async (openName, saveName) => {
            const dir = await navigator.storage.getDirectory();
            window.showOpenFilePicker = async () => [await dir.getFileHandle(openName)];
            window.showSaveFilePicker = async () => dir.getFileHandle(saveName, { create: true });
          })(%s, %s)""" % (json.dumps(open_name), json.dumps(save_name)))

    def saved(self, shift=False):
        """Ctrl+S (with Shift: Save As) and how it saved."""
        self.page.evaluate("delete document.body.dataset.paintSaved")
        self.ctrl("s", shift)
        return self.page.wait_for("document.body.dataset.paintSaved")

    def open_in_place(self, example, save_as_name):
        """The example as ship.SCF, opened through its handle; its bytes."""
        with open(os.path.join(web_test.EXAMPLES, example), "rb") as f:
            original = f.read()
        self.open_painter()
        self.put_file("ship.SCF", original)
        self.stub_pickers("ship.SCF", save_as_name)
        self.ctrl("o")
        self.page.wait_for("document.body.dataset.paintHandle")
        self.settle()
        return original

    def test_save_writes_the_opened_file_in_place_and_save_as_a_new_one(self):
        original = self.open_in_place("several.SCF", "copy.SCF")
        self.assertEqual(self.data("paintHandle"), "ship.SCF")
        self.assertEqual(self.page.evaluate("document.getElementById('paint-record').value"), "1")
        self.keys("1")
        self.stroke([(0, 0)])
        self.assertEqual(self.saved(), "in place")
        # Every other record byte for byte, this one as painted.
        changed = bytearray(original)
        changed[RECORD + 41] = 1
        self.assertEqual(self.file_bytes("ship.SCF"), bytes(changed))
        self.assertEqual(self.data("paintDirty"), "false")
        first = bytes(changed)
        # Save As: a new file, which the next Save writes; the first stays.
        self.stroke([(1, 0)])
        self.assertEqual(self.saved(shift=True), "in place")
        self.assertEqual(self.data("paintHandle"), "copy.SCF")
        changed[RECORD + 41 + SIDE] = 1
        self.assertEqual(self.file_bytes("copy.SCF"), bytes(changed))
        self.stroke([(2, 0)])
        self.assertEqual(self.saved(), "in place")
        changed[RECORD + 41 + 2 * SIDE] = 1
        self.assertEqual(self.file_bytes("copy.SCF"), bytes(changed))
        self.assertEqual(self.file_bytes("ship.SCF"), first)

    def test_a_file_dropped_keeps_its_handle_and_one_chosen_without_gives_it_up(self):
        path = os.path.join(self.work, "dropped.SCF")
        with open(os.path.join(web_test.EXAMPLES, "several.SCF"), "rb") as f, \
                open(path, "wb") as out:
            out.write(f.read())
        self.open_painter()
        # A real file of the disk, dropped as the browser drops one.
        x, y = self.cell_point(10, 10)
        data = {"items": [], "files": [path], "dragOperationsMask": 1}
        for kind in ("dragEnter", "dragOver", "drop"):
            self.page.send("Input.dispatchDragEvent", {"type": kind, "x": x, "y": y, "data": data})
        self.assertEqual(self.page.wait_for("document.body.dataset.paintHandle"), "dropped.SCF")
        self.assertEqual(self.page.evaluate(
            "document.getElementById('paint-record').options.length"), 3)
        # A file with no handle (here set on the chooser, as a browser
        # without the pickers gives one) is saved as a download, not into
        # the file before it.
        self.choose(os.path.join(web_test.EXAMPLES, "test.SCF"))
        self.page.wait_for("document.getElementById('paint-record').options.length === 1")
        self.assertIsNone(self.data("paintHandle"))

    def test_a_file_changed_on_disk_is_replaced_only_when_the_user_says(self):
        original = self.open_in_place("test.SCF", "unused.SCF")
        self.stroke([(0, 0)])
        time.sleep(0.05)  # a time of change of its own for the other program's write
        other = original[:-1] + b"\x05"
        self.put_file("ship.SCF", other)
        for accept, how, left in ((False, "failed", other), (True, "in place", None)):
            before = len(self.page.events_of("Page.javascriptDialogOpening"))
            self.page.evaluate("delete document.body.dataset.paintSaved")
            # The question holds the page: nothing is asked of it until answered.
            self.page.press("s", "KeyS", 83, None, CTRL)
            deadline = time.monotonic() + 10
            while len(self.page.events_of("Page.javascriptDialogOpening")) == before:
                self.assertLess(time.monotonic(), deadline, "no question")
                time.sleep(0.05)
            self.assertIn("changed on disk",
                          self.page.events_of("Page.javascriptDialogOpening")[-1]["message"])
            self.page.send("Page.handleJavaScriptDialog", {"accept": accept})
            self.assertEqual(self.page.wait_for("document.body.dataset.paintSaved"), how)
            if left:
                self.assertEqual(self.file_bytes("ship.SCF"), left)
                self.assertIn("left as it is on disk", self.text("paint-saved"))
        painted = bytearray(original)
        painted[41] = 15
        self.assertEqual(self.file_bytes("ship.SCF"), bytes(painted))


if __name__ == "__main__":
    sys.exit(paint_test.main())
