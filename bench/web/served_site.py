"""The built site with a floor page beside it, served on a free loopback
port for the page benchmarks: a copy, so the floor never lands in the
build's own site."""
import contextlib
import os
import shutil
import sys
import tempfile
import threading

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path[:0] = [os.path.join(ROOT, "tests", "web"), os.path.join(ROOT, "web")]
import serve  # noqa: E402

DEFAULT_SITE = os.path.join(ROOT, "build", "default", "web", "site")


@contextlib.contextmanager
def served_site(site, floor):
    """Yields (the served copy's folder, its base URL); floor is the name of
    the floor page's folder next to this file, served under the same name."""
    with tempfile.TemporaryDirectory() as folder:
        served = os.path.join(folder, "site")
        shutil.copytree(site, served)
        shutil.copytree(os.path.join(HERE, floor), os.path.join(served, floor))
        server = serve.make_server(served)
        threading.Thread(target=server.serve_forever, daemon=True).start()
        try:
            yield served, f"http://127.0.0.1:{server.server_address[1]}/"
        finally:
            server.shutdown()
