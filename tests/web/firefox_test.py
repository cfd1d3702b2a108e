#!/usr/bin/env python3
"""The painter in headless Firefox ESR over Marionette, where no file
handles are offered: Save downloads, under the file's own name; served by
`scftool paint`, Save writes the file in place.

Usage: firefox_test.py --site SITE [--scftool SCFTOOL] [unittest arguments]
Exits 77 (skipped), saying why, without the site or firefox-esr.
"""
import argparse
import base64
import os
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [HERE, os.path.join(os.path.dirname(HERE), "tool")]
import marionette  # noqa: E402
import paint_server_test  # noqa: E402
import web_test  # noqa: E402

SKIPPED = 77
OPTIONS = None


class DownloadsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory(prefix="scfview-firefox-downloads-")
        cls.downloads = cls.folder.name
        cls.site = web_test.Site(OPTIONS.site)
        cls.firefox = marionette.Firefox({
            "browser.download.folderList": 2,
            "browser.download.dir": cls.downloads,
            "browser.download.useDownloadDir": True,
            "browser.download.start_downloads_in_tmp_dir": False,
            "browser.download.always_ask_before_handling_new_types": False,
            "browser.download.alwaysOpenPanel": False,
        })

    @classmethod
    def tearDownClass(cls):
        cls.firefox.close()
        cls.site.close()
        cls.folder.cleanup()

    def open_painter(self):
        self.firefox.navigate(self.site.url + "?paint")
        self.firefox.wait_for("document.body.dataset.paint === 'ready'")

    def downloaded(self, before):
        """The one file that came since before (a set of names), when whole."""
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            names = set(os.listdir(self.downloads)) - before
            whole = [n for n in names if not n.endswith(".part")]
            if names and len(whole) == len(names):
                self.assertEqual(len(whole), 1, whole)
                with open(os.path.join(self.downloads, whole[0]), "rb") as f:
                    return whole[0], f.read()
            time.sleep(0.1)
        self.fail(f"no download: {sorted(os.listdir(self.downloads))}")

    def test_save_downloads_the_file_under_its_own_name_which_firefox_marks_if_scf(self):
        self.open_painter()
        self.assertFalse(self.firefox.run("return 'showOpenFilePicker' in window;"))
        # Firefox adds ".download" to a name ending in .scf, any case (Windows
        # runs such files), whatever the page asks: the page says so.
        cases = [("sprite.SCF", None, "sprite.SCF.download"),
                 ("ship.SCF", "test.SCF", "ship.SCF.download"),
                 ("Several.scf", "several.SCF", "Several.scf.download"),
                 ("ship.sprite", "test.SCF", "ship.sprite")]
        for name, example, stored in cases:
            with self.subTest(name=name):
                expected = None
                if example:
                    with open(os.path.join(web_test.EXAMPLES, example), "rb") as f:
                        expected = f.read()
                    self.choose(name, expected)
                before = set(os.listdir(self.downloads))
                self.firefox.run("delete document.body.dataset.paintSaved;"
                                 "document.querySelector('[data-act=\"save\"]').click();")
                self.assertEqual(self.firefox.wait_for("document.body.dataset.paintSaved"),
                                 "download")
                got, data = self.downloaded(before)
                self.assertEqual(got, stored)
                self.assertEqual(len(data) if expected is None else data,
                                 941 if expected is None else expected)
                note = self.firefox.run("return document.getElementById('paint-note').textContent;")
                if stored != name:
                    self.assertIn(f"as {stored}: Firefox adds", note)
                    self.assertIn(f"Rename it back to {name}.", note)
                else:
                    self.assertEqual(note, "")

    def choose(self, name, data):
        """Open… as a user's chosen file comes: a File of that name."""
        self.firefox.run("""
            const bytes = Uint8Array.from(atob(arguments[0]), (c) => c.charCodeAt(0));
            const data = new DataTransfer();
            data.items.add(new File([bytes], arguments[1]));
            const input = document.getElementById('paint-file');
            input.files = data.files;
            input.dispatchEvent(new Event('change'));""", base64.b64encode(data).decode(), name)
        self.firefox.wait_for("document.body.dataset.paintDirty === 'false'")


class InPlaceTest(unittest.TestCase):
    """Ctrl+S's save through `scftool paint` in Firefox: the file on disk
    changed in place, the other records byte for byte."""

    def setUp(self):
        if not OPTIONS.scftool:
            self.skipTest("no --scftool")
        self.folder = tempfile.TemporaryDirectory(prefix="scfview-firefox-in-place-")
        self.firefox = marionette.Firefox({})

    def tearDown(self):
        self.firefox.close()
        self.folder.cleanup()

    def test_save_writes_the_served_file_in_place(self):
        original = paint_server_test.sample("several.SCF")
        path = os.path.join(self.folder.name, "ship.SCF")
        paint_server_test.write(path, original)
        run = paint_server_test.Painting(path)
        try:
            self.firefox.navigate(run.address)
            self.firefox.wait_for("document.body.dataset.paint === 'ready'")
            self.firefox.wait_for("document.getElementById('paint-saved').textContent"
                                  " === 'Save writes into ship.SCF'")
            # A new name for the record painted (the viewer's, record 2).
            self.firefox.run("""const name = document.getElementById('paint-name');
                name.value = 'ff'; name.dispatchEvent(new Event('input'));
                document.querySelector('[data-act="save"]').click();""")
            self.firefox.wait_for("document.getElementById('paint-saved').textContent"
                                  " === 'Saved into ship.SCF'")
            with open(path, "rb") as f:
                saved = f.read()
        finally:
            run.end()
        record = 941
        self.assertEqual(len(saved), len(original))
        self.assertEqual(saved[:record], original[:record])
        self.assertEqual(saved[record:record + 3], b"\x02ff")
        self.assertEqual(saved[record + 41:2 * record], original[record + 41:2 * record])
        self.assertEqual(saved[2 * record:], original[2 * record:])


def main():
    global OPTIONS
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--site", required=True)
    parser.add_argument("--scftool")
    OPTIONS, rest = parser.parse_known_args()
    OPTIONS.site = os.path.abspath(OPTIONS.site)
    paint_server_test.OPTIONS = argparse.Namespace(scftool=OPTIONS.scftool, site=OPTIONS.site)
    if not os.path.exists(os.path.join(OPTIONS.site, "scfpaint.wasm")):
        print(f"SKIPPED: no painter at {OPTIONS.site}: the build needs emscripten "
              "(scripts/build.sh installs it)")
        return SKIPPED
    if not os.access(marionette.FIREFOX, os.X_OK):
        print(f"SKIPPED: no {marionette.FIREFOX} (scripts/test.sh installs firefox-esr)")
        return SKIPPED
    program = unittest.main(argv=[sys.argv[0], "-v", *rest], exit=False)
    return 0 if program.result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
