#!/usr/bin/env python3
"""The README's pictures of the page: the site in headless Chromium, either
the viewer on its first frame, or the ship sample opened in the painter, one
cell under the pointer (its places marked in the sixteen frames) and the
lost cells shown, or the painter bringing in docs/painter.png, fitted with
diffusion, at 1280 x 720.

Usage: web/screenshot.py SITE OUT.png [viewer|painter|picture]
"""
import base64
import os
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [HERE, os.path.join(HERE, "..", "tests", "web")]
import devtools  # noqa: E402
import serve  # noqa: E402


def shoot(page, out):
    time.sleep(0.5)
    shot = page.send("Page.captureScreenshot", {"format": "png"})
    with open(out, "wb") as f:
        f.write(base64.b64decode(shot["data"]))


def bring_in(page, path):
    """The picture opened in the painter, fitted with diffusion."""
    page.send("Emulation.setDeviceMetricsOverride",
              {"width": 1280, "height": 720, "deviceScaleFactor": 1, "mobile": False})
    document = page.send("DOM.getDocument")["root"]["nodeId"]
    node = page.send("DOM.querySelector", {"nodeId": document, "selector": "#paint-file"})["nodeId"]
    page.send("DOM.setFileInputFiles", {"nodeId": node, "files": [os.path.abspath(path)]})
    page.wait_for("document.body.dataset.paintPicture == 'open'")
    page.evaluate("""(() => { const dither = document.getElementById('paint-dither');
        dither.value = '2'; dither.dispatchEvent(new Event('input')); })()""")


def main():
    site, out = sys.argv[1], sys.argv[2]
    what = sys.argv[3] if len(sys.argv) > 3 else "painter"
    server = serve.make_server(site)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    url = f"http://127.0.0.1:{server.server_address[1]}/"
    browser = devtools.Browser()
    try:
        page = browser.open_page()
        page.send("Emulation.setDeviceMetricsOverride",
                  {"width": 1100, "height": 760, "deviceScaleFactor": 1, "mobile": False})
        page.navigate(url)
        page.wait_for("document.body.dataset.state == 'waiting'")
        if what == "viewer":
            shoot(page, out)
            return
        page.evaluate("document.getElementById('paint').click()")
        page.wait_for("document.body.dataset.paint == 'ready'")
        if what == "picture":
            bring_in(page, os.path.join(HERE, "..", "docs", "painter.png"))
            shoot(page, out)
            return
        page.evaluate("document.getElementById('paint-lost').click()")
        box = page.evaluate("""(() => { const r = document.getElementById('paint-grid')
            .getBoundingClientRect(); return [r.left, r.top, r.width]; })()""")
        cell = box[2] / 30
        page.send("Input.dispatchMouseEvent", {"type": "mouseMoved",
                                               "x": box[0] + 14.5 * cell, "y": box[1] + 3.5 * cell})
        shoot(page, out)
    finally:
        browser.close()
        server.shutdown()


if __name__ == "__main__":
    main()
