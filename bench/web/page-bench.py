#!/usr/bin/env python3
"""The web page's first frame after load, against a page that only draws one
640 x 350 canvas, in headless Chromium; beside them the page's own document
(its text, controls and style sheet) drawing that canvas as the floor does,
with no program; and the sizes of scfview.wasm and scfview.js, plain and
gzipped.

Usage: bench/web/page-bench.py [SITE] [ROUNDS]   (default build/default/web/site, 30)
Each round opens both pages in new tabs, in turn; the figure is the time from
the start of navigation to the first-frame mark, as the page itself records it.
"""
import gzip
import os
import re
import statistics
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path[:0] = [os.path.join(ROOT, "tests", "web"), os.path.join(ROOT, "web")]
import devtools  # noqa: E402
from served_site import served_site  # noqa: E402


def first_frame(browser, url):
    page = browser.open_page()
    page.navigate(url)
    start = page.wait_for(
        "performance.getEntriesByName('first-frame').map((e) => e.startTime)[0]", timeout=30)
    page.send("Page.close")
    return start


def write_markup_floor(served):
    """The built page's document in markup/ with the floor's drawing in
    place of page.js and nothing preloaded: what the page's text, controls
    and style sheet cost before any of the program does."""
    with open(os.path.join(served, "index.html"), encoding="utf-8") as f:
        page = f.read()
    page = re.sub(r'<link rel="(?:modulepreload|preload|manifest)"[^>]*>\n?', "", page)
    page = re.sub(r'<script type="module" src="page.js"[^>]*></script>',
                  '<script type="module" src="../floor/floor.js"></script>', page)
    page = page.replace('href="style.css"', 'href="../style.css"')
    page = page.replace('href="favicon.svg"', 'href="../favicon.svg"')
    if "../floor/floor.js" not in page:
        raise SystemExit("page-bench: index.html no longer loads page.js as this expects")
    os.makedirs(os.path.join(served, "markup"))
    with open(os.path.join(served, "markup", "index.html"), "w", encoding="utf-8") as f:
        f.write(page)


def main():
    site = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                           os.path.join(ROOT, "build", "default", "web", "site"))
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 30
    pages = {"page": "", "floor": "floor/", "markup": "markup/"}
    with served_site(site, "floor") as (served, base):
        write_markup_floor(served)
        browser = devtools.Browser()
        try:
            for path in pages.values():  # warm-up: compile caches, the server
                first_frame(browser, base + path)
            times = {name: [] for name in pages}
            for _ in range(rounds):
                for name, path in pages.items():
                    times[name].append(first_frame(browser, base + path))
        finally:
            browser.close()
    page, floor, markup = (statistics.median(times[k]) for k in pages)
    print(f"first frame, median of {rounds}: page {page:.1f} ms, floor {floor:.1f} ms, "
          f"ratio {page / floor:.2f}")
    print(f"lowest: page {min(times['page']):.1f} ms, floor {min(times['floor']):.1f} ms")
    print(f"the page's document with the floor's drawing, no program: {markup:.1f} ms, "
          f"ratio {markup / floor:.2f} to the floor; the page {page / markup:.2f} times it")
    for name in ("scfview.wasm", "scfview.js"):
        with open(os.path.join(site, name), "rb") as f:
            data = f.read()
        print(f"{name}: {len(data) / 1000:.1f} KB, gzipped {len(gzip.compress(data, 9)) / 1000:.1f} KB")
    # The whole site as the page's own server sends it: each file, or its
    # copy in the best encoding a browser takes.
    sizes = {"plain": 0, "gzip": 0, "br": 0}
    for folder, _, files in os.walk(site):
        for name in files:
            if name.endswith((".gz", ".br")):
                continue
            path = os.path.join(folder, name)
            plain = os.path.getsize(path)
            sizes["plain"] += plain
            for encoding, suffix in (("gzip", ".gz"), ("br", ".br")):
                copy = path + suffix
                sizes[encoding] += os.path.getsize(copy) if os.path.exists(copy) else plain
    print(f"site: {sizes['plain'] / 1000:.1f} KB, sent gzip {sizes['gzip'] / 1000:.1f} KB, "
          f"sent brotli {sizes['br'] / 1000:.1f} KB")


if __name__ == "__main__":
    main()
