#!/usr/bin/env python3
"""web/serve.py and the build's compressed copies, against real HTTP
requests on a loopback port: a name no file can have is refused, and a
Brotli or gzip copy is sent only while it holds its file as it is now.

Usage: serve_test.py --cmake CMAKE [unittest arguments]
"""
import argparse
import gzip
import http.client
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
WEB = os.path.join(HERE, "..", "..", "web")
sys.path.insert(0, WEB)
import serve  # noqa: E402

OPTIONS = None
OLD, NEW = b"export const build = 'old';\n" * 40, b"export const build = 'new';\n" * 40


class ServedFolder(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="scfview-serve-test-")
        self.server = serve.make_server(self.folder)
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def tearDown(self):
        self.server.shutdown()
        self.server.server_close()
        shutil.rmtree(self.folder)

    def write(self, name, data):
        with open(os.path.join(self.folder, name), "wb") as f:
            f.write(data)

    def get(self, path, accept=None, method="GET"):
        """The status, the content coding and the body, decoded."""
        connection = http.client.HTTPConnection("127.0.0.1", self.server.server_address[1],
                                                timeout=10)
        try:
            connection.request(method, path, headers={"Accept-Encoding": accept} if accept else {})
            reply = connection.getresponse()
            body, coding = reply.read(), reply.getheader("Content-Encoding")
        finally:
            connection.close()
        if coding == "gzip":
            body = gzip.decompress(body)
        elif coding == "br":
            body = serve.brotli.decompress(body)
        return reply.status, coding, body


class NamesTest(ServedFolder):
    def test_a_nul_in_the_path_is_a_bad_request(self):
        self.write("index.html", b"<!doctype html>")
        for method in ("GET", "HEAD"):
            for path in ("/%00", "/index.html%00", "/%00/index.html", "/index.html%00.gz"):
                with self.subTest(method=method, path=path):
                    self.assertEqual(self.get(path, "gzip", method)[0], 400)
        self.assertEqual(self.get("/index.html"), (200, None, b"<!doctype html>"))


def brotli_copy(data):
    return serve.brotli.compress(data) if serve.brotli else None


class CopiesTest(ServedFolder):
    """page.js with copies beside it; what a browser taking both codings gets."""

    def assert_sent(self, accept, coding, what):
        status, sent, body = self.get("/page.js", accept)
        self.assertEqual((status, sent), (200, coding), what)
        self.assertEqual(body, NEW, what)

    def test_only_a_copy_of_the_file_as_it_is(self):
        best = "br" if serve.brotli else "gzip"
        # (what, the .gz copy's bytes, the .br copy's, the coding sent to
        # "gzip, br" and to "gzip"); None: no such copy.
        cases = [
            ("both fresh", gzip.compress(NEW), brotli_copy(NEW), best, "gzip"),
            ("a Brotli copy of the last build", gzip.compress(NEW), brotli_copy(OLD), "gzip", "gzip"),
            ("both of the last build", gzip.compress(OLD), brotli_copy(OLD), None, None),
            ("a gzip copy cut short", gzip.compress(NEW)[:40], None, None, None),
            ("a copy that is not gzip", NEW, None, None, None),
        ]
        for what, gz, br, to_both, to_gzip in cases:
            with self.subTest(what):
                for suffix, data in ((".gz", gz), (".br", br)):
                    path = os.path.join(self.folder, "page.js" + suffix)
                    if os.path.exists(path):
                        os.remove(path)
                    if data is not None:
                        self.write("page.js" + suffix, data)
                self.write("page.js", NEW)
                self.assert_sent("gzip, deflate, br", to_both, what)
                self.assert_sent("gzip", to_gzip, what)

    def test_the_file_replaced_under_a_copy_once_sent(self):
        self.write("page.js", OLD)
        self.write("page.js.gz", gzip.compress(OLD))
        self.assertEqual(self.get("/page.js", "gzip"), (200, "gzip", OLD))
        # Same length, and the copy's time set to the file's: a stale copy
        # still, which only its bytes tell.
        stat = os.stat(os.path.join(self.folder, "page.js.gz"))
        self.write("page.js", NEW)
        os.utime(os.path.join(self.folder, "page.js"), ns=(stat.st_atime_ns, stat.st_mtime_ns))
        self.assert_sent("gzip", None, "the file replaced")


class BuildTest(unittest.TestCase):
    def test_a_build_without_brotli_leaves_no_older_copy(self):
        with tempfile.TemporaryDirectory(prefix="scfview-offline-test-") as folder:
            site = os.path.join(folder, "site")
            os.mkdir(site)
            with open(os.path.join(site, "page.js"), "wb") as f:
                f.write(NEW)
            with open(os.path.join(site, "page.js.br"), "wb") as f:
                f.write(b"an older build's copy")
            with open(os.path.join(site, "page.js.gz"), "wb") as f:
                f.write(gzip.compress(OLD))
            subprocess.run([
                OPTIONS.cmake, f"-DSITE={site}", "-DFILES=page.js",
                f"-DTEMPLATE={os.path.join(WEB, 'service-worker.js.in')}",
                f"-DGZIP={shutil.which('gzip')}", "-DBROTLI=",
                f"-DSTAMP={os.path.join(folder, 'stamp')}",
                "-P", os.path.join(WEB, "Offline.cmake")], check=True, capture_output=True)
            self.assertFalse(os.path.exists(os.path.join(site, "page.js.br")))
            with open(os.path.join(site, "page.js.gz"), "rb") as f:
                self.assertEqual(gzip.decompress(f.read()), NEW)


def main():
    global OPTIONS
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--cmake", required=True)
    OPTIONS, rest = parser.parse_known_args()
    program = unittest.main(argv=[sys.argv[0], "-v", *rest], exit=False)
    return 0 if program.result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
