#!/usr/bin/env python3
"""The painter's work in the browser's storage, in a real headless Chromium:
several tabs on one store, stored states damaged in each way, writes that
fail, storage cleared under an open tab, tabs closed mid-stroke, files too
big for the first try, offline first visits and links.

Usage: paint_store_test.py --site SITE --scfview SCFVIEW --scftool SCFTOOL [unittest arguments]
Exits 77 (skipped), saying why, without the site or chromium.
"""
import base64
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [HERE]
import paint_test  # noqa: E402
import web_test  # noqa: E402
from paint_test import RECORD, PaintTest, Sprite  # noqa: E402

# Puts parts straight into the painter's storage, as a damaged or older
# store would hold them: kv and steps by key, bytes as {"bytes": base64}.
WRITE_STORED = """((parts) => new Promise((done, failed) => {
  const opening = indexedDB.open('scfview-painter', 1);
  opening.onupgradeneeded = () => {
    opening.result.createObjectStore('kv');
    opening.result.createObjectStore('steps');
  };
  opening.onerror = () => failed(opening.error);
  opening.onsuccess = () => {
    const db = opening.result;
    const value = (v) => (v && v.bytes !== undefined
      ? Uint8Array.from(atob(v.bytes), (c) => c.charCodeAt(0)) : v);
    const tx = db.transaction(['kv', 'steps'], 'readwrite');
    tx.objectStore('kv').clear();
    tx.objectStore('steps').clear();
    for (const [key, v] of Object.entries(parts.kv)) tx.objectStore('kv').put(value(v), key);
    for (const [id, v] of Object.entries(parts.steps)) {
      tx.objectStore('steps').put(value(v), Number(id));
    }
    tx.oncomplete = () => { db.close(); done(true); };
    tx.onabort = () => failed(String(tx.error));
  };
}))(%s)"""

# Storage that refuses every write while window.refuseWrites is set, as a
# full one does.
REFUSING_STORAGE = """(() => {
  const put = IDBObjectStore.prototype.put;
  IDBObjectStore.prototype.put = function (...args) {
    if (window.refuseWrites) throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
    return put.apply(this, args);
  };
})()"""

READ_KEYS = """new Promise((done) => {
  const opening = indexedDB.open('scfview-painter', 1);
  opening.onsuccess = () => {
    const r = opening.result.transaction(['kv']).objectStore('kv').getAllKeys();
    r.onsuccess = () => { opening.result.close(); done(r.result); };
  };
})"""


def stored_bytes(data):
    return {"bytes": base64.b64encode(bytes(data)).decode()}



# Downloads the page starts, caught as their bytes (base64) in
# window.__caught while it is an array, and let through to the browser
# once it is null.
CATCH_DOWNLOADS = """(() => {
  window.__caught = [];
  const blobs = new Map();  // the page's own policy keeps fetch off blob: addresses
  const make = URL.createObjectURL;
  URL.createObjectURL = (blob) => { const url = make(blob); blobs.set(url, blob); return url; };
  const click = HTMLAnchorElement.prototype.click;
  HTMLAnchorElement.prototype.click = function () {
    if (!window.__caught || !this.download || !blobs.has(this.href)) return click.call(this);
    const caught = window.__caught;
    blobs.get(this.href).arrayBuffer().then((b) => {
      let text = '';
      for (const byte of new Uint8Array(b)) text += String.fromCharCode(byte);
      caught.unshift(btoa(text));
    });
  };
})()"""

class StoreTest(PaintTest):
    def record_of(self, sprite, name=""):
        with open(self.sprite_file(sprite, name), "rb") as f:
            return f.read()

    def write_stored(self, kv, steps):
        """The parts put into storage from a page of the site that is not the painter."""
        self.page.navigate(self.site.url)
        self.page.wait_for("document.readyState == 'complete'")
        self.page.evaluate(WRITE_STORED % json.dumps({"kv": kv, "steps": steps}))

    def storage_text(self, page=None):
        hidden = (page or self.page).evaluate("document.getElementById('paint-storage').hidden")
        return "" if hidden else self.text("paint-storage", page)

    def written(self, page=None):
        (page or self.page).wait_for("document.body.dataset.paintUnwritten == '0'")

    def paint_stroke(self, cells, page):
        """A stroke in the given tab, then until it is stored."""
        self.page, kept = page, self.page
        try:
            self.stroke(cells)
            self.written()
        finally:
            self.page = kept


class StoredTest(StoreTest):
    def test_a_state_that_does_not_check_is_set_aside_and_the_sprite_kept(self):
        sprite = Sprite().paint([(a, 9) for a in range(4, 20)], 12)
        record = self.record_of(sprite, "kept")
        pixels = record[41:]
        blank = bytes(900)
        meta = {"ids": [1, 2], "index": 1, "next": 3, "editing": 0, "fileId": 7,
                "dirty": False, "fileName": "kept.SCF"}
        cases = [
            # what, meta, sprite, file, steps, the words, what is shown
            ("the undo position outside the steps", {**meta, "index": 7}, record, record,
             {1: blank, 2: pixels}, "the undo position (8) is outside the 2 states kept",
             "the sprite and its file are kept", sprite),
            ("a sprite of another length", meta, bytes(2000), self.record_of(Sprite(), "file"),
             {1: blank, 2: pixels}, "the sprite is 2000 bytes, not one 941-byte record",
             "the file is kept", Sprite()),
            ("steps missing under their count", {**meta, "ids": [1, 2, 3, 5], "index": 3},
             record, record, {1: blank, 2: pixels, 3: pixels}, "undo step 4 is missing",
             "the sprite and its file are kept", sprite),
            ("a record past the file's", {**meta, "editing": 3}, record, record,
             {1: blank, 2: pixels}, "the record painted (4) is not one of the file's 1 record",
             "the sprite is kept", sprite),
            ("meta that is not a record", "damaged", record, record, {},
             "which record was painted is not stored", "the sprite is kept", sprite),
        ]
        for what, stored_meta, stored_sprite, file, steps, says, keeps, shown in cases:
            with self.subTest(what):
                self.write_stored({"meta": stored_meta, "sprite": stored_bytes(stored_sprite),
                                   "file": stored_bytes(file)},
                                  {i: stored_bytes(p) for i, p in steps.items()})
                self.open_painter()
                text = self.text("paint-storage")
                self.assertIn(says, text)
                self.assertIn(keeps, text)
                self.assert_sheet(shown, f"{what}: the sprite kept")
                self.assertNotIn("Runtime error", self.text("paint-loader"))
                self.assertNotIn("0 records", self.text("paint-loader"))
                self.assertEqual(self.page.evaluate(
                    "document.getElementById('paint-record').options.length"), 1)
                self.written()
                self.assertIn("set-aside", self.page.evaluate(READ_KEYS))
                # Written anew whole: the next visit has nothing to say.
                self.open_painter()
                self.assertEqual(self.storage_text(), "")
                self.assert_sheet(shown, f"{what}: the next visit")

    def test_an_older_pages_numbered_steps_are_read(self):
        sprite = Sprite().paint([(3, 3), (4, 4)], 5)
        record = self.record_of(sprite)
        self.write_stored({"meta": {"first": 4, "count": 2, "index": 1, "editing": 0,
                                    "dirty": True, "fileName": "old.SCF"},
                           "sprite": stored_bytes(record), "file": stored_bytes(record)},
                          {4: stored_bytes(bytes(900)), 5: stored_bytes(record[41:])})
        self.open_painter()
        self.assertEqual(self.storage_text(), "")
        self.assert_sheet(sprite, "the older page's sprite")
        self.keys("ctrl+z")
        self.assert_sheet(Sprite(), "its step undone")
        self.stroke([(9, 9)])
        self.written()
        self.leave("location.reload()")
        self.assert_sheet(Sprite().paint([(9, 9)], 15), "written the new way and read back")


class TabsTest(StoreTest):
    """Two tabs on one store, painting, undoing and reloading in turn: each
    step lands in one shared history, which every tab shows."""

    def setUp(self):
        super().setUp()
        self.tabs = {"A": self.page, "B": self.new_page()}
        for tab in self.tabs.values():
            self.open_painter(page=tab)

    def new_page(self):
        target = self.browser.send("Target.createTarget", {"url": "about:blank"})
        session = self.browser.send("Target.attachToTarget",
                                    {"targetId": target["targetId"], "flatten": True})
        page = paint_test.devtools.Page(self.browser, session["sessionId"])
        self.addCleanup(lambda: page.send("Page.close"))
        return page

    def as_tab(self, tab, do):
        self.page, kept = self.tabs[tab], self.page
        try:
            do()
        finally:
            self.page = kept

    def new_file(self, page):
        """New, its question (asked when there is unsaved work) answered yes."""
        before = len(page.events_of("Page.javascriptDialogOpening"))
        page.evaluate("setTimeout(() => document.querySelector('[data-act=new]').click())")
        deadline = paint_test.time.monotonic() + 3
        while paint_test.time.monotonic() < deadline:
            if len(page.events_of("Page.javascriptDialogOpening")) > before:
                page.send("Page.handleJavaScriptDialog", {"accept": True})
                break
            paint_test.time.sleep(0.05)

    def wait_sheet(self, sprite, what, page):
        expected = self.frames_of(sprite)[2]
        deadline = paint_test.time.monotonic() + 10
        while self.sheet(page) != expected and paint_test.time.monotonic() < deadline:
            paint_test.time.sleep(0.05)
        self.assert_sheet(sprite, what, page)

    def test_every_order_of_two_tabs_lands_in_one_history(self):
        strokes = {n: [(a, 2 * n) for a in range(3, 12 + n)] for n in range(1, 7)}
        sequences = [
            # The two tabs' work as the store once lost it: B undoes and
            # paints, then A paints again.
            "A1 Bz B2 A3",
            "A1 B2 Az Bz Ay B4",
            "A1 B2 rA A3 Bz Bz B4",
            "B1 rB A2 rA Bz Ay A5",
        ]
        for sequence in sequences:
            with self.subTest(sequence):
                # A new file in one tab is a new file in both.
                self.new_file(self.tabs["A"])
                self.written(self.tabs["A"])
                for name, page in self.tabs.items():
                    self.wait_sheet(Sprite(), f"a new file, tab {name}", page)
                history, index = [Sprite()], 0
                for word in sequence.split():
                    if word[0] == "r":
                        self.as_tab(word[1], lambda: self.leave("location.reload()",
                                                                asks=self.data("paintDirty") == "true"))
                        continue
                    tab, act = word[0], word[1]
                    if act == "z":
                        index = max(0, index - 1)
                        self.as_tab(tab, lambda: self.keys("ctrl+z"))
                    elif act == "y":
                        index = min(len(history) - 1, index + 1)
                        self.as_tab(tab, lambda: self.keys("ctrl+y"))
                    else:
                        cells = strokes[int(act)]
                        history = history[:index + 1] + [history[index].copy().paint(cells, 15)]
                        index = len(history) - 1
                        self.as_tab(tab, lambda: self.stroke([cells[0], cells[-1]]))
                    self.written(self.tabs[tab])
                    for name, page in self.tabs.items():
                        self.wait_sheet(history[index], f"{word}: tab {name}", page)
                # A third tab, opened afresh, has the same history.
                third = self.new_page()
                self.open_painter(page=third)
                self.assert_sheet(history[index], "a new tab", third)
                self.tabs["C"] = third
                for back in range(index, 0, -1):
                    self.as_tab("C", lambda: self.keys("ctrl+z"))
                    self.wait_sheet(history[back - 1], f"undone in the new tab to {back - 1}", third)
                del self.tabs["C"]
                third.send("Page.close")

    def test_strokes_at_once_in_two_tabs_are_both_kept(self):
        first = [(a, 4) for a in range(2, 20)]
        second = [(6, b) for b in range(1, 25)]
        points = {"A": [self.cell_point(*c, page=self.tabs["A"]) for c in (first[0], first[-1])],
                  "B": [self.cell_point(*c, page=self.tabs["B"]) for c in (second[0], second[-1])]}
        # Both pressed before either is released: each paints over the
        # sprite as it was before the other's stroke.
        for kind, at in (("mousePressed", 0), ("mouseMoved", 1), ("mouseReleased", 1)):
            for tab in "AB":
                self.tabs[tab].send("Input.dispatchMouseEvent", {
                    "type": kind, "x": points[tab][at][0], "y": points[tab][at][1],
                    "button": "left", "buttons": 0 if kind == "mouseReleased" else 1,
                    "clickCount": 1})
        both = Sprite().paint(first, 15).paint(second, 15)
        for name, page in self.tabs.items():
            self.written(page)
            self.wait_sheet(both, f"both strokes in tab {name}", page)
        # Two steps: one undo leaves one of them, the second none.
        self.as_tab("A", lambda: self.keys("ctrl+z"))
        self.written(self.tabs["A"])
        shown = self.sheet(self.tabs["A"])
        self.assertIn(shown, [self.frames_of(Sprite().paint(first, 15))[2],
                              self.frames_of(Sprite().paint(second, 15))[2]])
        self.as_tab("B", lambda: self.keys("ctrl+z"))
        self.written(self.tabs["B"])
        for name, page in self.tabs.items():
            self.wait_sheet(Sprite(), f"both undone, tab {name}", page)

    def test_a_change_of_the_files_records_shows_in_the_other_tab(self):
        count = "document.getElementById('paint-records').children.length"
        self.as_tab("A", lambda: self.click('[data-records="add"]'))
        self.written(self.tabs["A"])
        self.tabs["B"].wait_for(f"{count} == 2", 10)
        self.as_tab("B", lambda: self.stroke([(2, 2), (9, 2)]))
        self.written(self.tabs["B"])
        # B paints the record A added, and A shows it.
        self.wait_sheet(Sprite().paint([(a, 2) for a in range(2, 10)], 15), "in tab A",
                        self.tabs["A"])
        self.assertEqual(self.tabs["A"].evaluate(
            "document.getElementById('paint-record').value"), "1")


class FaultsTest(StoreTest):
    def test_a_failed_write_is_written_again_and_the_next_visit_has_it(self):
        self.page.send("Page.addScriptToEvaluateOnNewDocument", {"source": REFUSING_STORAGE})
        self.open_painter()
        self.stroke([(1, 1), (9, 1)])
        self.written()
        self.page.evaluate("window.refuseWrites = true")
        self.stroke([(1, 2), (9, 2)])
        self.page.wait_for("document.body.dataset.paintStorage == 'failed'")
        self.assertIn("storage for the page is full", self.storage_text())
        self.assertIn("save the file", self.storage_text())
        self.page.evaluate("window.refuseWrites = false")
        # Written again by itself, with nothing else painted.
        self.written()
        self.page.wait_for("document.body.dataset.paintStorage == 'ok'")
        self.assertEqual(self.storage_text(), "")
        self.stroke([(1, 3), (9, 3)])
        self.written()
        self.leave("location.reload()")
        rows = [Sprite().paint([(a, b) for a in range(1, 10) for b in range(1, n + 1)], 15)
                for n in range(4)]
        self.assert_sheet(rows[3], "the next visit")
        for n in (2, 1, 0):
            self.keys("ctrl+z")
            self.assert_sheet(rows[n], f"undone to {n} rows")

    def test_storage_cleared_while_a_tab_is_open(self):
        self.open_painter()
        self.stroke([(4, 4), (4, 20)])
        self.written()
        self.page.send("Storage.clearDataForOrigin", {
            "origin": self.site.url.rstrip("/"), "storageTypes": "all"})
        self.stroke([(5, 4), (5, 20)])
        self.written()
        self.leave("location.reload()")
        one = Sprite().paint([(4, b) for b in range(4, 21)], 15)
        self.assert_sheet(one.copy().paint([(5, b) for b in range(4, 21)], 15),
                          "written again whole")
        self.keys("ctrl+z")
        self.assert_sheet(one, "its history too")

    def test_a_tab_closed_mid_stroke(self):
        other = self.new_tab()
        self.open_painter(page=other)
        self.page, kept = other, self.page
        try:
            points = [self.cell_point(a, 8) for a in (3, 16)]
            self.mouse("mousePressed", points[0])
            self.mouse("mouseMoved", points[1])
            self.settle()
            self.written()
        finally:
            self.page = kept
        other.send("Page.close")
        self.open_painter()
        self.assert_sheet(Sprite().paint([(a, 8) for a in range(3, 17)], 15), "the half stroke")
        self.keys("ctrl+z")
        self.assert_sheet(Sprite(), "a step of its own")

    def new_tab(self):
        target = self.browser.send("Target.createTarget", {"url": "about:blank"})
        session = self.browser.send("Target.attachToTarget",
                                    {"targetId": target["targetId"], "flatten": True})
        return paint_test.devtools.Page(self.browser, session["sessionId"])

    def test_a_file_too_big_for_the_module_at_first_opens_at_once(self):
        sprite = Sprite().paint([(a, a) for a in range(30)], 13)
        last = self.record_of(sprite)
        named = bytearray(self.record_of(Sprite(), "x"))
        path = os.path.join(self.work, "big.SCF")
        with open(path, "wb") as f:
            f.write(bytes(named) * 20000 + last)
        self.open_painter()
        self.choose(path)
        self.page.wait_for("document.getElementById('paint-record').options.length == 20001", 60)
        self.assertEqual(self.text("paint-problem"), "")
        self.assert_sheet(sprite, "the record the viewer loads")
        self.written()
        self.open_painter()
        self.assertEqual(self.page.evaluate(
            "document.getElementById('paint-record').options.length"), 20001)
        self.assert_sheet(sprite, "the next visit")
        # One the painter cannot hold is refused, in words, before it is read.
        huge = os.path.join(self.work, "huge.SCF")
        with open(huge, "wb") as f:
            f.truncate(100001 * RECORD)
        self.choose(huge)
        self.page.wait_for("document.getElementById('paint-problem').textContent != ''")
        self.assertIn('"huge.SCF" is 94100941 bytes: the painter holds files of up to 100000 '
                      "records", self.text("paint-problem"))
        self.assert_sheet(sprite, "still the big file")

    def test_a_link_with_padding_at_page_start(self):
        path = os.path.join(web_test.EXAMPLES, "asymmetric.SCF")
        with open(path, "rb") as f:
            record = f.read()
        link = base64.urlsafe_b64encode(record).decode()
        self.assertTrue(link.endswith("="))
        self.open_painter("?paint#sprite=" + link)
        self.assertEqual(self.text("paint-problem"), "")
        out = os.path.join(self.work, "asymmetric.png")
        paint_test.run_scftool("frames", path, "-o", out)
        self.assertEqual(self.sheet(), paint_test.native.read_palette_png(out)[2])

    def test_a_first_visit_to_the_painter_keeps_it_offline(self):
        with open(os.path.join(web_test.EXAMPLES, "test.SCF"), "rb") as f:
            link = base64.urlsafe_b64encode(f.read()).decode().rstrip("=")
        for query in ("?paint", "#sprite=" + link):
            with self.subTest(query[:8]):
                # An origin of its own, never visited: no worker yet.
                site = web_test.Site(web_test.OPTIONS.site)
                page = self.new_tab()
                try:
                    page.navigate(site.url + query)
                    page.wait_for("document.body.dataset.paint == 'ready'")
                    page.wait_for("navigator.serviceWorker.controller !== null")
                finally:
                    site.close()
                page.send("Network.emulateNetworkConditions", {
                    "offline": True, "latency": 0, "downloadThroughput": -1,
                    "uploadThroughput": -1})
                page.navigate(site.url + "?paint")
                page.wait_for("document.body.dataset.paint == 'ready'")
                self.assertEqual(page.events_of("Runtime.exceptionThrown"), [])
                page.send("Page.close")
        self.open_painter()  # the page itself, for the checks every test makes


class RecordsTest(StoreTest):
    def setUp(self):
        super().setUp()
        self.allow_downloads()

    def sprite_of(self, path, record):
        art = os.path.join(self.work, f"record-{paint_test.time.monotonic_ns()}.txt")
        paint_test.run_scftool("export", path, "-o", art, f"--record={record}")
        digits = ".123456789ABCDEF"
        with open(art) as f:
            rows = f.read().split()
        return Sprite({(a, b): digits.index(rows[b][a]) for b in range(30) for a in range(30)
                       if rows[b][a] != "."})

    def scftool_file(self, records):
        """The file scftool import --append makes of the records, in order."""
        path = os.path.join(self.work, f"made-{paint_test.time.monotonic_ns()}.SCF")
        for name, sprite in records:
            art = path + f"-{len(name)}-{paint_test.time.monotonic_ns()}.txt"
            with open(art, "w") as f:
                f.write(sprite.art())
            paint_test.run_scftool("import", art, "-o", path, "--append", f"--name={name}")
        with open(path, "rb") as f:
            return f.read(), path

    def listed(self):
        return self.page.evaluate("""[...document.querySelectorAll('#paint-records li')].map(
            (li) => [...li.querySelectorAll('span')].map((s) => s.textContent).join(' | '))""")

    def test_records_added_duplicated_deleted_moved_renamed_undone_and_saved(self):
        several = os.path.join(web_test.EXAMPLES, "several.SCF")
        circle, empty, square = (self.sprite_of(several, n) for n in (1, 2, 3))
        self.open_painter()
        self.choose(several)
        row = lambda b: [(a, b) for a in range(2, 12)]  # noqa: E731
        act = lambda name: self.click(f'[data-records="{name}"]')  # noqa: E731
        blank = Sprite()
        e1 = empty.copy().paint(row(0), 15)
        n1 = blank.copy().paint(row(5), 15)
        copy1 = n1.copy().paint(row(10), 15)
        steps = [
            # what, do, the file as (name, sprite), the record painted (from 0)
            ("a stroke", lambda: self.stroke([row(0)[0], row(0)[-1]]),
             [("circle", circle), ("", e1), ("square", square)], 1),
            ("add", lambda: act("add"),
             [("circle", circle), ("", e1), ("square", square), ("", blank)], 3),
            ("a stroke on it", lambda: self.stroke([row(5)[0], row(5)[-1]]),
             [("circle", circle), ("", e1), ("square", square), ("", n1)], 3),
            ("rename", lambda: self.set_name("ship"),
             [("circle", circle), ("", e1), ("square", square), ("ship", n1)], 3),
            ("duplicate", lambda: act("duplicate"),
             [("circle", circle), ("", e1), ("square", square), ("ship", n1), ("ship", n1)], 4),
            ("a stroke on the copy", lambda: self.stroke([row(10)[0], row(10)[-1]]),
             [("circle", circle), ("", e1), ("square", square), ("ship", n1), ("ship", copy1)], 4),
            ("up", lambda: act("up"),
             [("circle", circle), ("", e1), ("square", square), ("ship", copy1), ("ship", n1)], 3),
            ("delete the first", lambda: (self.click('#paint-records li[data-record="0"]'),
                                          act("delete")),
             [("", e1), ("square", square), ("ship", copy1), ("ship", n1)], 0),
            # Back in time, whichever came last: the file's change or the
            # painted record's own step.
            ("undo the delete", lambda: self.keys("ctrl+z"),
             [("circle", circle), ("", e1), ("square", square), ("ship", copy1), ("ship", n1)], 0),
            ("undo up", lambda: self.keys("ctrl+z"),
             [("circle", circle), ("", e1), ("square", square), ("ship", n1), ("ship", copy1)], 4),
            ("undo the copy's stroke", lambda: self.keys("ctrl+z"),
             [("circle", circle), ("", e1), ("square", square), ("ship", n1), ("ship", n1)], 4),
            ("undo duplicate", lambda: self.keys("ctrl+z"),
             [("circle", circle), ("", e1), ("square", square), ("ship", n1)], 3),
            ("redo duplicate", lambda: self.keys("ctrl+y"),
             [("circle", circle), ("", e1), ("square", square), ("ship", n1), ("ship", n1)], 4),
            ("redo the copy's stroke", lambda: self.keys("ctrl+y"),
             [("circle", circle), ("", e1), ("square", square), ("ship", n1), ("ship", copy1)], 4),
            ("redo up and delete", lambda: self.keys("ctrl+y", "ctrl+y"),
             [("", e1), ("square", square), ("ship", copy1), ("ship", n1)], 0),
        ]
        # A frame may start only so many downloads in a row (Chromium throttles
        # them, the more so on a loaded machine): each step's Save is caught
        # as the page hands it to the browser, and the last one downloaded.
        self.page.evaluate(CATCH_DOWNLOADS)
        for n, (what, do, records, editing) in enumerate(steps):
            with self.subTest(what):
                do()
                expected, path = self.scftool_file(records)
                if n == len(steps) - 1:
                    self.page.evaluate("window.__caught = null")
                    self.assertEqual(self.saved(), expected, "the saved file")
                else:
                    self.click('[data-act="save"]')
                    caught = self.page.wait_for("window.__caught.length && window.__caught.pop()")
                    self.assertEqual(base64.b64decode(caught), expected, "the saved file")
                self.assertEqual(self.page.evaluate(
                    "document.getElementById('paint-record').value"), str(editing))
                self.assert_sheet(records[editing][1], f"{what}: the record painted")
                listed = self.listed()
                self.assertEqual(len(listed), len(records))
                for i, (name, sprite) in enumerate(records):
                    self.assertTrue(listed[i].startswith(f'{i + 1}: "{name}" | '
                                                         f"{len(sprite.cells)} cells"), listed[i])
                # The viewer's choice in scftool list's words, and marked.
                says = paint_test.run_scftool("list", path).stdout.strip().splitlines()[-1]
                self.assertEqual(self.text("paint-records-loads"), says)
                chosen = int(says.split()[3].rstrip(",")) - 1
                self.assertTrue(listed[chosen].endswith("scfview loads it"), listed[chosen])
                self.assertEqual(sum(item.endswith("scfview loads it") for item in listed), 1)

    def test_each_record_keeps_its_own_history(self):
        self.open_painter()
        self.click('[data-records="add"]')
        for record, b in ((0, 3), (1, 7), (0, 11)):
            self.click(f'#paint-records li[data-record="{record}"]')
            self.stroke([(1, b), (20, b)])
        # Record 2's stroke is kept when record 1's last is undone there.
        self.keys("ctrl+z")
        self.assert_sheet(Sprite().paint([(a, 3) for a in range(1, 21)], 15), "record 1, one undone")
        self.click('#paint-records li[data-record="1"]')
        self.assert_sheet(Sprite().paint([(a, 7) for a in range(1, 21)], 15), "record 2 as painted")
        self.keys("ctrl+z")
        self.assert_sheet(Sprite(), "record 2, its stroke undone")

    def test_every_record_history_and_change_outlives_a_reload_and_reaches_a_new_tab(self):
        line = lambda b: Sprite().paint([(a, b) for a in range(1, 21)], 15)  # noqa: E731
        name = lambda page=None: (page or self.page).evaluate(  # noqa: E731
            "document.getElementById('paint-name').value")
        count = lambda page=None: (page or self.page).evaluate(  # noqa: E731
            "document.getElementById('paint-records').children.length")
        self.open_painter()
        first = name()
        self.click('[data-records="add"]')
        self.stroke([(1, 7), (20, 7)])
        self.click('#paint-records li[data-record="0"]')
        self.stroke([(1, 3), (20, 3)])
        self.set_name("ship")
        self.written()
        self.leave("location.reload()")
        self.assertEqual((count(), name()), (2, "ship"))
        self.assertEqual(self.storage_text(), "")
        # Back in the order they were made, each record its own steps.
        self.keys("ctrl+z")
        self.assertEqual(name(), first, "the rename undone after the reload")
        self.assert_sheet(line(3), "record 1's stroke still there")
        self.written()
        # A new tab has the same steps to take, both ways.
        other = self.browser.open_page()
        try:
            self.open_painter(page=other)
            self.page, kept = other, self.page
            try:
                self.keys("ctrl+y")
                self.assertEqual(name(), "ship", "the rename redone in a new tab")
                self.keys("ctrl+z")
                self.written()
            finally:
                self.page = kept
        finally:
            other.send("Page.close")
        self.settle()
        self.assertEqual(name(), first, "the other tab's undo")
        self.keys("ctrl+z")
        self.assert_sheet(Sprite(), "record 1's stroke undone")
        self.click('#paint-records li[data-record="1"]')
        self.assert_sheet(line(7), "record 2 as painted")
        self.keys("ctrl+z")
        self.assert_sheet(Sprite(), "record 2's own stroke undone after the reload")
        self.keys("ctrl+z")
        self.assertEqual(count(), 1, "the add undone after the reload")

    def test_records_kept_that_do_not_check_are_set_aside_and_the_sprite_kept(self):
        self.open_painter()
        self.click('[data-records="add"]')
        self.stroke([(1, 7), (20, 7)])
        self.written()
        # Another record's history said to hold the painted one's id.
        self.page.evaluate("""(async () => {
            const db = await new Promise((done) => {
              const r = indexedDB.open('scfview-painter'); r.onsuccess = () => done(r.result); });
            const tx = db.transaction('kv', 'readwrite');
            const kv = tx.objectStore('kv');
            const records = await new Promise((done) => {
              const r = kv.get('records'); r.onsuccess = () => done(r.result); });
            records.histories = [{ id: records.ids[1], index: 0, states: [new Uint8Array(900)],
                                   stamps: [0], left: 0 }];
            kv.put(records, 'records');
            await new Promise((done) => { tx.oncomplete = done; });
            db.close(); })()""")
        self.leave("location.reload()")
        said = self.storage_text()
        self.assertIn("the file's records did not check", said)
        self.assertIn("is the painted one's", said)
        self.assert_sheet(Sprite().paint([(a, 7) for a in range(1, 21)], 15), "the sprite kept")
        self.assertEqual(self.page.evaluate(
            "document.getElementById('paint-records').children.length"), 2)
        self.keys("ctrl+z")
        self.assert_sheet(Sprite(), "its own history kept")
        self.keys("ctrl+z")
        self.assertEqual(self.page.evaluate(
            "document.getElementById('paint-records').children.length"), 2,
            "the records' changes start again")


def main():
    return paint_test.main()


if __name__ == "__main__":
    sys.exit(main())
