#!/usr/bin/env python3
"""Serves the web page's site folder on 127.0.0.1, for a browser on this machine.

Usage: serve.py FOLDER [--port N]   (port 0, the default, takes a free one)
Prints the address to open, then serves until interrupted. A file's Brotli
or gzip copy beside it (FILE.br, FILE.gz, as the build writes them) is sent
instead when the browser accepts that encoding and the copy holds FILE as it
is now (a copy left from another build, or cut short, is never sent).
"""
import argparse
import email.utils
import functools
import gzip
import http
import http.server
import os
import sys
import threading
import zlib

try:
    import brotli  # Debian's python3-brotli; without it no Brotli copy is sent
except ImportError:
    brotli = None

# The encodings of the copies, best first, each with its decoder.
ENCODINGS = (("br", ".br", brotli.decompress if brotli else None),
             ("gzip", ".gz", gzip.decompress))


def signature(opened):
    """What changes whenever an open file's bytes can have changed."""
    stat = os.fstat(opened.fileno())
    return (stat.st_dev, stat.st_ino, stat.st_size, stat.st_mtime_ns, stat.st_ctime_ns)


class CopyCheck:
    """Whether a compressed copy decodes to its file's bytes, decoded again
    only when either file has changed since (one answer kept a pair)."""

    def __init__(self):
        self.lock = threading.Lock()
        self.known = {}  # (file, copy) -> (their signatures, the answer)

    def holds(self, plain, copy, decode):
        pair, state = (plain.name, copy.name), (signature(plain), signature(copy))
        with self.lock:
            known = self.known.get(pair)
        if known and known[0] == state:
            return known[1]
        try:
            same = decode(copy.read()) == plain.read()
        except (OSError, EOFError, ValueError, zlib.error) + ((brotli.error,) if brotli else ()):
            same = False
        plain.seek(0)
        copy.seek(0)
        with self.lock:
            self.known[pair] = (state, same)
        return same


def accepted_encodings(header):
    """The content codings an Accept-Encoding header takes (q=0 refuses one)."""
    taken = set()
    for part in (header or "").split(","):
        name, *parameters = [piece.strip() for piece in part.split(";")]
        quality = 1.0
        for parameter in parameters:
            if parameter.startswith("q="):
                try:
                    quality = float(parameter[2:])
                except ValueError:
                    quality = 0.0
        if name and quality > 0:
            taken.add(name.lower())
    return taken


class SiteHandler(http.server.SimpleHTTPRequestHandler):
    """Files of the one folder, with the types a browser insists on."""

    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".SCF": "application/octet-stream",
        ".svg": "image/svg+xml",
        ".webmanifest": "application/manifest+json",
    }

    def send_head(self):
        path = self.translate_path(self.path)
        # No file name holds a NUL, and the file calls refuse one outright.
        if "\0" in path:
            self.send_error(http.HTTPStatus.BAD_REQUEST, "No such name")
            return None
        if os.path.isfile(path):
            taken = accepted_encodings(self.headers.get("Accept-Encoding"))
            for encoding, suffix, decode in ENCODINGS:
                if decode and encoding in taken:
                    fresh = self.fresh_copy(path, path + suffix, decode)
                    if fresh:
                        return self.send_copy(path, *fresh, encoding)
        return super().send_head()

    def fresh_copy(self, path, copy, decode):
        """The copy, open, and the file's time, if the copy holds the file as
        it is now; else None."""
        try:
            with open(path, "rb") as plain:
                body = open(copy, "rb")
                if self.server.copies.holds(plain, body, decode):
                    return body, os.fstat(plain.fileno()).st_mtime
                body.close()
        except OSError:
            pass
        return None

    def send_copy(self, path, body, modified, encoding):
        """The compressed copy of path, typed as path is."""
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", encoding)
        self.send_header("Content-Length", str(os.fstat(body.fileno()).st_size))
        self.send_header("Last-Modified", email.utils.formatdate(modified, usegmt=True))
        self.end_headers()
        return body

    def end_headers(self):
        # Always the files as built, never a stale copy from the cache.
        self.send_header("Cache-Control", "no-cache")
        self.send_header("X-Content-Type-Options", "nosniff")
        self.send_header("Vary", "Accept-Encoding")
        super().end_headers()

    def log_message(self, format, *args):
        if self.server.verbose:
            super().log_message(format, *args)


def make_server(folder, port=0, verbose=False):
    """A server for folder on 127.0.0.1:port, not yet serving."""
    handler = functools.partial(SiteHandler, directory=folder)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
    server.daemon_threads = True
    server.verbose = verbose
    server.copies = CopyCheck()
    return server


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("folder")
    parser.add_argument("--port", type=int, default=0)
    options = parser.parse_args()
    server = make_server(options.folder, options.port, verbose=True)
    print(f"Serving {options.folder}", flush=True)
    print(f"Open http://127.0.0.1:{server.server_address[1]}/ in a browser on this machine"
          " (Ctrl+C stops)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
