#!/usr/bin/env python3
"""`scftool paint FILE` as HTTP clients and a user's shell meet it: who is
answered, what can be read and written through it, saves over a file that
changed, a folder that is full, read-only or gone, two runs on one file, a
tab gone mid-save, and how it ends.

Usage: paint_server_test.py --scftool SCFTOOL [unittest arguments]
It runs a copy of SCFTOOL beside a small site of its own, as a build's
tools/scftool finds ../web/site, so that it needs no web build and runs
under the sanitizers too.
"""
import argparse
import contextlib
import gzip
import http.client
import os
import shutil
import signal
import socket
import stat
import subprocess
import sys
import tempfile
import threading
import time
import unittest

RECORD = 941
OPTIONS = None
EXAMPLES = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(
    os.path.abspath(__file__)))), "examples")


def sample(name="several.SCF"):
    with open(os.path.join(EXAMPLES, name), "rb") as f:
        return f.read()


def read(path):
    with open(path, "rb") as f:
        return f.read()


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


class Painting:
    """One `scftool paint` run, and requests to it as the page sends them."""

    def __init__(self, path, *options, env=None, browser=False):
        self.path = path
        self.process = subprocess.Popen(
            [OPTIONS.scftool, "paint", path, *options, *(() if browser else ("--no-browser",))],
            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
            env={**os.environ, **(env or {})})
        self.address = self.process.stdout.readline().strip()
        if not self.address:
            raise AssertionError(f"no address: {self.process.stderr.read()}")
        rest = self.address[len("http://127.0.0.1:"):]
        self.port = int(rest.split("/")[0])
        self.token = rest.split("/")[1]
        self.host = f"127.0.0.1:{self.port}"
        self.origin = f"http://{self.host}"

    def request(self, method, path, body=None, headers=None, host=None):
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=30)
        try:
            connection.putrequest(method, path, skip_host=True, skip_accept_encoding=True)
            connection.putheader("Host", host or self.host)
            for name, value in (headers or {}).items():
                connection.putheader(name, value)
            if body is not None:
                connection.putheader("Content-Length", str(len(body)))
            connection.endheaders(body)
            response = connection.getresponse()
            return response.status, dict(response.getheaders()), response.read()
        finally:
            connection.close()

    def inside(self, rest):
        return f"/{self.token}/{rest}"

    def get_file(self):
        return self.request("GET", self.inside("served/file"))

    def save(self, data, version, **headers):
        return self.request("PUT", self.inside("served/file"), data, {
            "Origin": self.origin, "Sec-Fetch-Site": "same-origin", "If-Match": version,
            **headers})

    def end(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGINT)
        if self.errors is None:
            _, self.errors = self.process.communicate(timeout=20)
        return self.process.returncode

    errors = None  # standard error, once ended


class PaintServerTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="scftool-paint-")
        self.runs = []

    def tearDown(self):
        for run in self.runs:
            run.end()
        shutil.rmtree(self.folder, ignore_errors=True)

    def paint(self, path, *options, env=None, browser=False):
        run = Painting(path, *options, env=env, browser=browser)
        self.runs.append(run)
        return run

    def file(self, name="ship.SCF", data=None):
        path = os.path.join(self.folder, name)
        if data is not None:
            write(path, data)
        return path

    def assert_only(self, folder, names):
        """Nothing but names in the folder: no temporary file left behind."""
        self.assertEqual(sorted(os.listdir(folder)), sorted(names))


class AccessTest(PaintServerTest):
    def test_the_address_holds_a_random_token_of_128_bits_on_the_loopback(self):
        path = self.file(data=sample())
        first, second = self.paint(path), self.paint(path)
        for run in (first, second):
            self.assertRegex(run.address, r"^http://127\.0\.0\.1:\d+/[0-9a-f]{32}/\?paint&served$")
        self.assertNotEqual(first.token, second.token)
        status, headers, body = first.request("GET", first.inside(""))
        self.assertEqual(status, 200)
        self.assertEqual(body, SITE_FILES["index.html"])
        # Bound to 127.0.0.1 only: another address of this machine is not answered.
        addresses = {info[4][0] for info in socket.getaddrinfo(socket.gethostname(), None,
                                                                  socket.AF_INET)}
        for address in addresses - {"127.0.0.1"}:
            with self.assertRaises(OSError, msg=address):
                socket.create_connection((address, first.port), timeout=5).close()

    def test_without_the_token_or_from_elsewhere_nothing_is_read_or_changed(self):
        original = sample()
        path = self.file(data=original)
        run = self.paint(path)
        before = os.stat(path)
        _, headers, _ = run.get_file()
        version = headers["ETag"]
        other = "0" * len(run.token) if run.token != "0" * 32 else "1" * 32
        cases = [
            ("no token", "GET", "/served/file", {}, None, None),
            ("the site's root", "GET", "/", {}, None, None),
            ("another token", "GET", f"/{other}/served/file", {}, None, None),
            ("the token cut short", "GET", f"/{run.token[:-1]}/served/file", {}, None, None),
            ("the token and more", "GET", f"/{run.token}0/served/file", {}, None, None),
            ("the token in another case", "GET", f"/{run.token.upper()}/served/file", {}, None,
             None),
            ("a save without the token", "PUT", "/served/file",
             {"Origin": run.origin, "If-Match": version}, None, original[:RECORD]),
            ("a save with another token", "PUT", f"/{other}/served/file",
             {"Origin": run.origin, "If-Match": version}, None, original[:RECORD]),
            ("another host name (DNS rebinding)", "GET", run.inside("served/file"), {},
             f"attacker.example:{run.port}", None),
            ("localhost, not the address given", "PUT", run.inside("served/file"),
             {"Origin": f"http://localhost:{run.port}", "If-Match": version},
             f"localhost:{run.port}", original[:RECORD]),
            ("a page of another origin", "PUT", run.inside("served/file"),
             {"Origin": "http://attacker.example", "If-Match": version}, None, original[:RECORD]),
            ("another port's page", "PUT", run.inside("served/file"),
             {"Origin": "http://127.0.0.1:1", "If-Match": version}, None, original[:RECORD]),
            ("a save with no origin", "PUT", run.inside("served/file"),
             {"If-Match": version}, None, original[:RECORD]),
            ("a save a cross-site page sent", "PUT", run.inside("served/file"),
             {"Origin": run.origin, "Sec-Fetch-Site": "cross-site", "If-Match": version}, None,
             original[:RECORD]),
            ("a read from another origin", "GET", run.inside("served/file"),
             {"Origin": "http://attacker.example"}, None, None),
        ]
        for what, method, target, headers, host, body in cases:
            with self.subTest(what):
                status, _, answer = run.request(method, target, body, headers, host)
                self.assertEqual(status, 403)
                self.assertNotIn(original[:64], answer)
        self.assertEqual(read(path), original)
        self.assertEqual(os.stat(path).st_mtime_ns, before.st_mtime_ns)
        self.assert_only(self.folder, ["ship.SCF"])

    def test_only_the_sites_files_and_file_are_read_through_it(self):
        secret = self.file("secret.txt", b"not for the page")
        path = self.file(data=sample())
        run = self.paint(path)
        for name in SITE_FILES:
            with self.subTest(name):
                status, headers, body = run.request("GET", run.inside(name))
                self.assertEqual(status, 200)
                self.assertEqual(body, read(os.path.join(OPTIONS.site, name)))
        self.assertEqual(run.request("GET", run.inside("scfpaint.wasm"))[1]["Content-Type"],
                         "application/wasm")
        # A compressed copy only to a client that takes it.
        status, headers, body = run.request("GET", run.inside("page.js"),
                                            headers={"Accept-Encoding": "gzip"})
        self.assertEqual((status, headers.get("Content-Encoding")), (200, "gzip"))
        self.assertEqual(body, read(os.path.join(OPTIONS.site, "page.js.gz")))
        for target in ("../secret.txt", "%2e%2e/secret.txt", "samples/../index.html",
                       "./index.html", "served/../../secret.txt", secret, "/etc/passwd",
                       ".", "samples", "samples/", "served", "served/", "served/file/"):
            with self.subTest(target):
                status, _, body = run.request("GET", run.inside(target.lstrip("/")))
                self.assertEqual(status, 404, body)
                self.assertNotIn(b"not for the page", body)
        # A link put in FILE's place later reads and writes nothing through it.
        os.rename(path, path + ".old")
        os.symlink(secret, path)
        status, _, body = run.get_file()
        self.assertEqual(status, 500)
        self.assertIn(b"symbolic link", body)
        self.assertNotIn(b"not for the page", body)
        for version in ('"none"', run.get_file()[1].get("ETag", '"none"')):
            status, _, body = run.save(sample(), version)
            self.assertEqual(status, 500)
            self.assertIn(b"symbolic link", body)
        self.assertEqual(read(secret), b"not for the page")
        self.assertTrue(os.path.islink(path))
        for method in ("PUT", "DELETE", "POST"):
            with self.subTest(method):
                status, _, _ = run.request(method, run.inside("index.html"), b"x",
                                           {"Origin": run.origin})
                self.assertEqual(status, 405)
        self.assertEqual(read(os.path.join(OPTIONS.site, "index.html")), SITE_FILES["index.html"])

    def test_requests_it_does_not_take_are_refused_and_it_goes_on(self):
        path = self.file(data=sample())
        run = self.paint(path)
        for what, raw in [
            ("no host", b"GET / HTTP/1.1\r\n\r\n"),
            ("a folded header", b"GET / HTTP/1.1\r\nHost: x\r\n y\r\n\r\n"),
            ("a chunked body", f"PUT /{run.token}/served/file HTTP/1.1\r\nHost: {run.host}\r\n"
                               "Transfer-Encoding: chunked\r\n\r\n0\r\n\r\n".encode()),
            ("two lengths", f"PUT /{run.token}/served/file HTTP/1.1\r\nHost: {run.host}\r\n"
                            "Content-Length: 1\r\nContent-Length: 2\r\n\r\nab".encode()),
            ("a head without end", b"GET / HTTP/1.1\r\nX: " + b"y" * 40000),
            ("HTTP/2 words", b"PRI * HTTP/2.0\r\n\r\nSM\r\n\r\n"),
        ]:
            with self.subTest(what), socket.create_connection(("127.0.0.1", run.port)) as s:
                s.sendall(raw)
                answer = s.recv(4096)
                self.assertRegex(answer, rb"^HTTP/1\.1 (4\d\d|5\d\d) ")
        # A body larger than any sprite file is refused from its head.
        status, _, _ = run.request("PUT", run.inside("served/file"), None, {
            "Origin": run.origin, "If-Match": '"none"', "Content-Length": str(1 << 30)})
        self.assertEqual(status, 413)
        self.assertEqual(run.get_file()[0], 200)
        self.assertEqual(read(path), sample())


class SaveTest(PaintServerTest):
    def test_a_save_replaces_the_file_whole_keeping_its_permissions(self):
        path = self.file(data=sample())
        os.chmod(path, 0o640)
        run = self.paint(path)
        status, headers, body = run.get_file()
        self.assertEqual((status, body), (200, sample()))
        self.assertEqual(headers["Cache-Control"], "no-store")
        self.assertEqual(headers["X-Scfview-Name"], "ship.SCF")
        changed = bytes([body[0]]) + b"X" * 40 + body[41:]
        status, saved, _ = run.save(changed, headers["ETag"])
        self.assertEqual(status, 204)
        self.assertEqual(read(path), changed)
        self.assertEqual(stat.S_IMODE(os.stat(path).st_mode), 0o640)
        self.assertEqual(run.get_file()[1]["ETag"], saved["ETag"])
        self.assertNotEqual(saved["ETag"], headers["ETag"])
        self.assert_only(self.folder, ["ship.SCF"])

    def test_a_file_that_is_not_there_is_made_at_the_first_save(self):
        path = self.file("new.SCF")
        run = self.paint(path)
        status, headers, _ = run.get_file()
        self.assertEqual(status, 404)
        self.assertEqual(headers["X-Scfview-Name"], "new.SCF")
        self.assertFalse(os.path.exists(path))
        self.assertEqual(run.save(sample("test.SCF"), headers["ETag"])[0], 204)
        self.assertEqual(read(path), sample("test.SCF"))
        # Made meanwhile by someone else: the save that expected no file is refused.
        other = self.file("other.SCF")
        second = self.paint(other)
        version = second.get_file()[1]["ETag"]
        write(other, sample())
        self.assertEqual(second.save(sample("test.SCF"), version)[0], 412)
        self.assertEqual(read(other), sample())

    def test_a_file_changed_on_disk_is_replaced_only_when_asked_again(self):
        path = self.file(data=sample())
        run = self.paint(path)
        opened = run.get_file()[1]["ETag"]
        theirs = sample("test.SCF")
        write(path, theirs)
        mine = sample("asymmetric.SCF")
        status, headers, body = run.save(mine, opened)
        self.assertEqual(status, 412)
        self.assertIn(b"changed on disk", body)
        self.assertEqual(read(path), theirs)
        # The page asks, the user says replace: the save names what is on disk now.
        self.assertEqual(run.save(mine, headers["ETag"])[0], 204)
        self.assertEqual(read(path), mine)
        # A save that names no version is refused, and so is what is not records.
        self.assertEqual(run.request("PUT", run.inside("served/file"), mine,
                                     {"Origin": run.origin})[0], 428)
        current = run.get_file()[1]["ETag"]
        for body in (b"", mine + b"xyz"):
            self.assertEqual(run.save(body, current)[0], 400)
        self.assertEqual(read(path), mine)

    def test_two_runs_on_one_file_each_save_only_over_what_it_read(self):
        path = self.file(data=sample())
        first, second = self.paint(path), self.paint(path)
        one, two = first.get_file()[1]["ETag"], second.get_file()[1]["ETag"]
        self.assertEqual(one, two)
        a, b = sample("test.SCF"), sample("asymmetric.SCF")
        status, saved, _ = first.save(a, one)
        self.assertEqual(status, 204)
        status, headers, _ = second.save(b, two)
        self.assertEqual(status, 412)
        self.assertEqual(headers["ETag"], saved["ETag"])
        self.assertEqual(read(path), a)
        # Saves of both at once, each over the version it last saved: one
        # wins each round and the other is told, never a file mixed of both.
        versions = {first: saved["ETag"], second: saved["ETag"]}
        for round in range(10):
            results = {}
            threads = [threading.Thread(target=lambda r=r, d=d: results.__setitem__(
                r, r.save(d, versions[r]))) for r, d in ((first, a), (second, b))]
            for thread in threads:
                thread.start()
            for thread in threads:
                thread.join()
            statuses = sorted(results[r][0] for r in (first, second))
            self.assertIn(statuses, ([204, 412], [204, 204]), round)
            self.assertIn(read(path), (a, b))
            for r in (first, second):
                versions[r] = results[r][1]["ETag"]
        self.assert_only(self.folder, ["ship.SCF"])

    def test_a_tab_gone_mid_save_leaves_the_file_as_it_was(self):
        original = sample()
        path = self.file(data=original)
        run = self.paint(path)
        version = run.get_file()[1]["ETag"]
        body = sample("test.SCF") * 3
        head = (f"PUT /{run.token}/served/file HTTP/1.1\r\nHost: {run.host}\r\n"
                f"Origin: {run.origin}\r\nIf-Match: {version}\r\n"
                f"Content-Length: {len(body)}\r\n\r\n").encode()
        for cut in (len(head) // 2, len(head), len(head) + RECORD + 10):
            with self.subTest(cut=cut):
                with socket.create_connection(("127.0.0.1", run.port)) as s:
                    s.sendall((head + body)[:cut])
                self.assertEqual(run.get_file()[0], 200)  # it has seen the close
                self.assertEqual(read(path), original)
                self.assert_only(self.folder, ["ship.SCF"])
        # Gone once the whole body was sent: the save is done whole.
        with socket.create_connection(("127.0.0.1", run.port)) as s:
            s.sendall(head + body)
        status, headers, data = run.get_file()
        self.assertEqual(data, body)
        self.assert_only(self.folder, ["ship.SCF"])


@contextlib.contextmanager
def small_file_system(test, folder, size):
    """A tmpfs of size bytes at folder, for a full or read-only folder."""
    os.makedirs(folder)
    done = subprocess.run(["mount", "-t", "tmpfs", "-o", f"size={size}", "tmpfs", folder],
                          capture_output=True, text=True)
    if done.returncode != 0:
        test.skipTest(f"cannot mount a tmpfs (needs root): {done.stderr.strip()}")
    try:
        yield folder
    finally:
        subprocess.run(["umount", "-l", folder], check=False)


class FaultsTest(PaintServerTest):
    def test_a_full_read_only_or_gone_folder_fails_the_save_and_loses_nothing(self):
        original = sample()
        mine = sample("test.SCF") * 8
        with small_file_system(self, os.path.join(self.folder, "disk"), 64 * 1024) as disk:
            path = os.path.join(disk, "ship.SCF")
            write(path, original)
            run = self.paint(path)
            version = run.get_file()[1]["ETag"]

            filler = os.path.join(disk, "filler")
            fd = os.open(filler, os.O_WRONLY | os.O_CREAT)
            with contextlib.suppress(OSError):
                while os.write(fd, b"\0" * 512) > 0:
                    pass
            os.close(fd)
            status, _, body = run.save(mine, version)
            self.assertEqual(status, 500)
            self.assertIn(b"No space left on device", body)
            self.assertEqual(read(path), original)
            self.assert_only(disk, ["ship.SCF", "filler"])
            os.remove(filler)

            subprocess.run(["mount", "-o", "remount,ro", disk], check=True)
            status, _, body = run.save(mine, version)
            self.assertEqual(status, 500)
            self.assertIn(b"Read-only file system", body)
            self.assertEqual(read(path), original)
            subprocess.run(["mount", "-o", "remount,rw", disk], check=True)

            self.assertEqual(run.save(mine, version)[0], 204)  # room again
            self.assertEqual(read(path), mine)
            self.assert_only(disk, ["ship.SCF"])

        # A folder gone (moved away) while the page is open: nothing is made anywhere.
        folder = os.path.join(self.folder, "work")
        os.makedirs(folder)
        path = os.path.join(folder, "ship.SCF")
        write(path, original)
        run = self.paint(path)
        version = run.get_file()[1]["ETag"]
        moved = os.path.join(self.folder, "moved")
        os.rename(folder, moved)
        status, headers, body = run.save(mine, version)
        self.assertEqual(status, 412)
        self.assertIn(b"no longer on disk", body)
        status, _, body = run.save(mine, headers["ETag"])  # the user said replace
        self.assertEqual(status, 500)
        self.assertIn(b"No such file or directory", body)
        self.assertFalse(os.path.exists(folder))
        self.assert_only(moved, ["ship.SCF"])
        self.assertEqual(read(os.path.join(moved, "ship.SCF")), original)


class CommandTest(PaintServerTest):
    def run_tool(self, *args, env=None):
        return subprocess.run([OPTIONS.scftool, "paint", *args], capture_output=True, text=True,
                              timeout=30, env={**os.environ, **(env or {})})

    def test_files_it_cannot_paint_are_refused_before_it_serves(self):
        folder = os.path.join(self.folder, "folder")
        os.makedirs(folder)
        link = self.file("link.SCF")
        os.symlink(self.file("real.SCF", sample()), link)
        partial = self.file("partial.SCF", sample() + b"xyz")
        cases = [
            ((), 2, "give one sprite file"),
            ((self.file("a.SCF"), "--port", "0"), 2, "--port"),
            ((self.file("a.SCF"), "--port", "65536"), 2, "--port"),
            ((self.file("a.SCF"), "--bogus"), 2, "unknown option"),
            ((folder,), 1, "folder"),
            ((folder + "/",), 1, "folder"),
            ((link,), 1, "symbolic link"),
            ((partial,), 1, 'partial.SCF" is 2826 bytes: 3 whole records of 941 bytes and 3 '
                            "bytes over; a sprite file holds whole records only"),
            ((os.path.join(self.folder, "gone", "x.SCF"),), 1, "No such file or directory"),
        ]
        for args, code, words in cases:
            with self.subTest(args=args):
                done = self.run_tool(*args)
                self.assertEqual(done.returncode, code, done.stderr)
                self.assertEqual(done.stdout, "")
                self.assertIn(words, done.stderr)
        self.assertEqual(read(partial), sample() + b"xyz")

    def test_ctrl_c_ends_it_and_frees_its_port(self):
        path = self.file(data=sample())
        run = self.paint(path)
        # A tab's presence stream held open does not hold the end back.
        presence = socket.create_connection(("127.0.0.1", run.port))
        presence.sendall(f"GET /{run.token}/served/presence HTTP/1.1\r\nHost: {run.host}\r\n\r\n"
                         .encode())
        self.assertIn(b"text/event-stream", presence.recv(4096))
        # Its port is its own while it runs.
        taken = self.run_tool(self.file("other.SCF"), "--no-browser", "--port", str(run.port))
        self.assertEqual(taken.returncode, 1)
        self.assertIn(f"cannot listen on 127.0.0.1 port {run.port}", taken.stderr)
        self.assertEqual(run.end(), 0)
        self.assertIn("ended by Ctrl+C", run.errors)
        presence.close()
        again = self.paint(path, "--port", str(run.port))
        self.assertEqual(again.port, run.port)
        self.assertEqual(again.get_file()[0], 200)

    def test_it_ends_by_itself_once_its_last_tab_has_gone(self):
        path = self.file(data=sample())
        run = self.paint(path, env={"SCFTOOL_PAINT_IDLE_SECONDS": "1"})
        tabs = []
        for _ in range(2):
            tab = socket.create_connection(("127.0.0.1", run.port))
            tab.sendall(f"GET /{run.token}/served/presence HTTP/1.1\r\nHost: {run.host}\r\n\r\n"
                        .encode())
            tab.recv(4096)
            tabs.append(tab)
        tabs.pop().close()
        # One tab still open: it goes on past the grace.
        with self.assertRaises(subprocess.TimeoutExpired):
            run.process.wait(timeout=3)
        self.assertEqual(run.get_file()[0], 200)
        tabs.pop().close()
        self.assertEqual(run.process.wait(timeout=20), 0)
        self.assertEqual(run.end(), 0)
        self.assertIn("no tab has been open", run.errors)

    def test_the_browser_is_started_with_the_address_as_its_one_argument(self):
        path = self.file(data=sample())
        said = os.path.join(self.folder, "said")
        browser = os.path.join(self.folder, "browser")
        with open(browser, "w") as f:
            f.write(f'#!/bin/sh\nprintf "%s\\n" "$#" "$@" > {said}\necho noise\n')
        os.chmod(browser, 0o755)
        # Several, as $BROWSER may list them: the first that starts.
        process = subprocess.Popen([OPTIONS.scftool, "paint", path], stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE, text=True,
                                   env={**os.environ, "BROWSER": f"no-such-browser:{browser}"})
        try:
            address = process.stdout.readline().strip()
            deadline = time.monotonic() + 20
            while not os.path.exists(said) and time.monotonic() < deadline:
                time.sleep(0.05)
            time.sleep(0.2)
            self.assertEqual(read(said).decode(), f"1\n{address}\n")
        finally:
            process.send_signal(signal.SIGINT)
            out, err = process.communicate(timeout=20)
        self.assertEqual(out, "")  # the browser's output is not ours
        # $BROWSER names a program; it is never given to a shell.
        planted = os.path.join(self.folder, "planted")
        process = subprocess.Popen([OPTIONS.scftool, "paint", path], stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE, text=True,
                                   env={**os.environ, "BROWSER": f"true; touch {planted}"})
        try:
            address = process.stdout.readline().strip()
            self.assertTrue(address.startswith("http://127.0.0.1:"))
        finally:
            time.sleep(0.5)
            process.send_signal(signal.SIGINT)
            out, err = process.communicate(timeout=20)
        self.assertIn("cannot start the browser", err)
        self.assertIn("open the address yourself", err)
        self.assertFalse(os.path.exists(planted))
        # A browser that starts and fails is said too, with the address.
        run = self.paint(path, env={"BROWSER": "false"}, browser=True)
        said = [run.process.stderr.readline() for _ in range(2)]
        self.assertEqual(said[1], f"scftool: the browser did not open; open {run.address} yourself\n")
        self.assertEqual(run.get_file()[0], 200)


# The staged site: a few files of each kind the page's site has.
SITE_FILES = {
    "index.html": b"<!doctype html><title>scfview</title>",
    "page.js": b"export const page = 1;\n" * 40,
    "paint-served.js": b"export const served = 1;\n",
    "scfpaint.wasm": b"\0asm\1\0\0\0",
    "samples/test.SCF": sample("test.SCF"),
}


def stage(scftool, folder):
    """A copy of scftool at folder/tools/scftool with the site at folder/web/site."""
    os.makedirs(os.path.join(folder, "tools"))
    staged = os.path.join(folder, "tools", "scftool")
    shutil.copy2(scftool, staged)
    site = os.path.join(folder, "web", "site")
    for name, data in SITE_FILES.items():
        os.makedirs(os.path.dirname(os.path.join(site, name)), exist_ok=True)
        write(os.path.join(site, name), data)
    write(os.path.join(site, "page.js.gz"), gzip.compress(SITE_FILES["page.js"]))
    return staged, site


def run_tests(rest):
    program = unittest.main(argv=[sys.argv[0], "-v", *rest], exit=False)
    return 0 if program.result.wasSuccessful() else 1


def main():
    global OPTIONS
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--scftool", required=True)
    OPTIONS, rest = parser.parse_known_args()
    with tempfile.TemporaryDirectory(prefix="scftool-paint-stage-") as folder:
        OPTIONS.scftool, OPTIONS.site = stage(os.path.abspath(OPTIONS.scftool), folder)
        return run_tests(rest)


if __name__ == "__main__":
    sys.exit(main())
