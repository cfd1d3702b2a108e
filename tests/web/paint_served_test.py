#!/usr/bin/env python3
"""The page's side of `scftool paint FILE` in a real headless Chromium:
paint-served.js opening FILE through the server, saving it back, asking
before a file changed on disk is replaced, saying why a save failed, and
keeping the server alive exactly as long as a tab is open; and what a page
of another origin can do with the address (nothing).

Usage: paint_served_test.py --site SITE --scftool SCFTOOL [unittest arguments]
Exits 77 (skipped), saying why, without the site or chromium.
"""
import argparse
import http.server
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [HERE, os.path.join(os.path.dirname(HERE), "tool")]
import devtools  # noqa: E402
import paint_server_test  # noqa: E402
from paint_server_test import Painting, read, sample, write  # noqa: E402

SKIPPED = 77

# The module, loaded into the page as the painter loads it, kept on window.
LOAD = """import('./paint-served.js').then((m) => {
  window.served = m;
  window.file = new m.ServedFile();
  window.asked = [];
  return true;
})"""


class Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, format, *args):
        pass


def bytes_of(data):
    return f"new Uint8Array({json.dumps(list(data))})"


class ServedPageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.browser = devtools.Browser()

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()

    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="scftool-paint-page-")
        self.runs = []
        self.target = self.browser.send("Target.createTarget", {"url": "about:blank"})["targetId"]
        session = self.browser.send("Target.attachToTarget",
                                    {"targetId": self.target, "flatten": True})["sessionId"]
        self.page = devtools.Page(self.browser, session)

    def tearDown(self):
        if self.target:
            self.browser.send("Target.closeTarget", {"targetId": self.target})
        for run in self.runs:
            run.end()
        shutil.rmtree(self.folder, ignore_errors=True)

    def paint(self, name="ship.SCF", data=None, env=None):
        path = os.path.join(self.folder, name)
        if data is not None:
            write(path, data)
        run = Painting(path, env=env)
        self.runs.append(run)
        return run

    def open(self, run, address=None):
        self.page.navigate(address or run.address)
        self.page.wait_for("document.readyState == 'complete'")
        self.page.evaluate(LOAD)

    def opened(self):
        return self.page.evaluate("""file.open().then(
            (got) => ({ name: got.name, bytes: got.bytes && Array.from(got.bytes) }),
            (error) => ({ error: error.message }))""")

    def save(self, data, answer=True):
        return self.page.evaluate(f"""file.save({bytes_of(data)},
            (why) => {{ asked.push(why); return {json.dumps(answer)}; }})""")

    def test_the_page_knows_it_is_served_and_opens_and_saves_the_file(self):
        run = self.paint(data=sample())
        self.open(run)
        self.assertTrue(self.page.evaluate("served.isServed()"))
        self.assertFalse(self.page.evaluate("served.isServed('?paint')"))
        got = self.opened()
        self.assertEqual((got["name"], bytes(got["bytes"])), ("ship.SCF", sample()))
        mine = sample("test.SCF")
        self.assertEqual(self.save(mine), {"saved": True})
        self.assertEqual(read(run.path), mine)
        # Saved over what it saved last: no question the second time.
        self.assertEqual(self.save(sample()), {"saved": True})
        self.assertEqual(read(run.path), sample())
        self.assertEqual(self.page.evaluate("asked"), [])

    def test_a_file_changed_on_disk_is_replaced_only_if_the_user_says_so(self):
        run = self.paint(data=sample())
        self.open(run)
        self.opened()
        theirs, mine = sample("test.SCF"), sample("asymmetric.SCF")
        write(run.path, theirs)
        kept = self.save(mine, answer=False)
        self.assertFalse(kept["saved"])
        self.assertIn("changed on disk", kept["message"])
        self.assertEqual(read(run.path), theirs)
        self.assertEqual(self.save(mine, answer=True), {"saved": True})
        self.assertEqual(read(run.path), mine)
        asked = self.page.evaluate("asked")
        self.assertEqual(len(asked), 2)
        self.assertIn("ship.SCF changed on disk", asked[0])

    def test_a_file_not_there_yet_is_made_by_the_first_save(self):
        run = self.paint("new.SCF")
        self.open(run)
        self.assertEqual(self.opened(), {"name": "new.SCF", "bytes": None})
        self.assertEqual(self.save(sample("test.SCF")), {"saved": True})
        self.assertEqual(read(run.path), sample("test.SCF"))

    def test_a_failed_save_says_why_and_the_server_gone_says_so(self):
        run = self.paint(data=sample())
        self.open(run)
        self.opened()
        moved = self.folder + "-moved"
        os.rename(self.folder, moved)  # the folder gone while the page is open
        try:
            failed = self.save(sample("test.SCF"), answer=True)
        finally:
            os.rename(moved, self.folder)
        self.assertIn("ship.SCF is no longer on disk", self.page.evaluate("asked")[0])
        self.assertFalse(failed["saved"])
        self.assertTrue(failed["message"].startswith("Not saved: "), failed)
        self.assertIn("No such file or directory", failed["message"])
        self.assertEqual(read(run.path), sample())
        run.end()
        gone = self.save(sample("test.SCF"))
        self.assertFalse(gone["saved"])
        self.assertIn("scftool paint, which served this page, is not running", gone["message"])

    def test_it_lives_while_a_tab_holds_it_and_ends_a_grace_after_the_last(self):
        run = self.paint(data=sample(), env={"SCFTOOL_PAINT_IDLE_SECONDS": "1"})
        self.open(run)
        self.assertIs(self.page.evaluate("served.keepAlive() === served.keepAlive()"), True)
        self.page.wait_for("served.keepAlive().readyState === EventSource.OPEN")
        with self.assertRaises(subprocess.TimeoutExpired):
            run.process.wait(timeout=3)
        # A reload is a tab gone and back within the grace; the page is now
        # the offline worker's (as after the viewer has run once), and its
        # stream still the tab's own.
        self.page.evaluate("""navigator.serviceWorker.register('service-worker.js')
            .then(() => navigator.serviceWorker.ready).then(() => true)""")
        self.open(run)
        self.page.wait_for("navigator.serviceWorker.controller !== null")
        self.page.wait_for("served.keepAlive().readyState === EventSource.OPEN")
        with self.assertRaises(subprocess.TimeoutExpired):
            run.process.wait(timeout=2)
        # The viewer showing (View, then a reload) holds it too.
        self.page.navigate(run.address.replace("?paint&served", "?served"))
        self.page.wait_for("document.body.dataset.state")
        self.assertNotEqual(self.page.evaluate("document.body.dataset.mode"), "paint")
        with self.assertRaises(subprocess.TimeoutExpired):
            run.process.wait(timeout=3)
        self.browser.send("Target.closeTarget", {"targetId": self.target})
        self.target = None
        self.assertEqual(run.process.wait(timeout=20), 0)
        self.assertEqual(run.end(), 0)
        self.assertIn("no tab has been open", run.errors)

    def test_a_page_of_another_origin_changes_nothing(self):
        run = self.paint(data=sample())
        other = tempfile.mkdtemp(dir=self.folder)
        write(os.path.join(other, "index.html"), b"<!doctype html><title>elsewhere</title>")
        server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), lambda *a, **k: Quiet(
            *a, directory=other, **k))
        threading.Thread(target=server.serve_forever, daemon=True).start()
        try:
            self.page.navigate(f"http://127.0.0.1:{server.server_address[1]}/")
            self.page.wait_for("document.title == 'elsewhere'")
            target = f"{run.address.split('?')[0]}served/file"
            tries = self.page.evaluate(f"""Promise.all([
                fetch({json.dumps(target)}, {{ method: 'PUT', body: 'x', headers: {{ 'If-Match': '*' }} }}),
                fetch({json.dumps(target)}, {{ method: 'POST', mode: 'no-cors', body: 'x' }}),
                fetch({json.dumps(target)}),
            ].map((p) => p.then((r) => r.type + ' ' + r.status, (e) => 'refused')))""")
        finally:
            server.shutdown()
            server.server_close()
        self.assertEqual(tries, ["refused", "opaque 0", "refused"])
        self.assertEqual(read(run.path), sample())
        # The server's own page under another name (DNS rebinding) is not served at all.
        self.page.navigate(run.address.replace("127.0.0.1", "localhost"))
        self.page.wait_for("document.readyState == 'complete'")
        self.assertIn("not for this address", self.page.evaluate("document.body.innerText"))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--site", required=True)
    parser.add_argument("--scftool", required=True)
    options, rest = parser.parse_known_args()
    options.scftool = os.path.abspath(options.scftool)
    if not os.path.exists(os.path.join(options.site, "scfpaint.wasm")):
        print(f"SKIPPED: no web site at {options.site}: the build needs emscripten "
              "(scripts/build.sh installs it)")
        return SKIPPED
    if not os.access(devtools.CHROMIUM, os.X_OK):
        print(f"SKIPPED: no {devtools.CHROMIUM} (scripts/test.sh installs chromium)")
        return SKIPPED
    paint_server_test.OPTIONS = options
    return paint_server_test.run_tests(rest)


if __name__ == "__main__":
    sys.exit(main())
