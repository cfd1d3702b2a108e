#!/usr/bin/env python3
"""Serves the web page's site folder on 127.0.0.1, for a browser on this machine.

Usage: serve.py FOLDER [--port N]   (port 0, the default, takes a free one)
Prints the address to open, then serves until interrupted.
"""
import argparse
import functools
import http.server
import sys


class SiteHandler(http.server.SimpleHTTPRequestHandler):
    """Files of the one folder, with the types a browser insists on."""

    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".SCF": "application/octet-stream",
        ".svg": "image/svg+xml",
    }

    def end_headers(self):
        # Always the files as built, never a stale copy from the cache.
        self.send_header("Cache-Control", "no-cache")
        self.send_header("X-Content-Type-Options", "nosniff")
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
