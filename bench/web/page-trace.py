#!/usr/bin/env python3
"""Where the web page's first frame goes: one load of the page (after a
warm-up load) in headless Chromium, traced (the DevTools Tracing domain), and
the renderer's main-thread work and the network from the start of the
navigation to the page's first-frame mark, printed as a time line.

Usage: bench/web/page-trace.py [SITE] [PATH] [TRACE.json]
  (default build/default/web/site, the page itself; TRACE.json keeps the
  whole trace, which DevTools' Performance panel opens)
"""
import json
import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path[:0] = [os.path.join(ROOT, "tests", "web"), os.path.join(ROOT, "web")]
import devtools  # noqa: E402
from served_site import served_site  # noqa: E402

CATEGORIES = ",".join([
    "devtools.timeline", "disabled-by-default-devtools.timeline", "blink.user_timing",
    "loading", "v8", "v8.execute", "v8.wasm", "disabled-by-default-v8.compile", "toplevel",
    "blink", "navigation", "netlog",
])
MARK = "performance.getEntriesByName('first-frame').map((e) => e.startTime)[0]"


def traced_load(browser, url):
    page = browser.open_page()
    page.send("Tracing.start", {"categories": CATEGORIES, "transferMode": "ReportEvents"})
    page.navigate(url)
    page.wait_for(MARK, timeout=30)
    time.sleep(0.2)
    page.send("Tracing.end")
    deadline = time.monotonic() + 30
    while not page.events_of("Tracing.tracingComplete"):
        if time.monotonic() > deadline:
            raise TimeoutError("no tracingComplete")
        time.sleep(0.05)
    events = [e for chunk in page.events_of("Tracing.dataCollected") for e in chunk["value"]]
    page.send("Page.close")
    return events


def summary(events):
    names = {(e["pid"], e["tid"]): e["args"]["name"] for e in events
             if e.get("ph") == "M" and e.get("name") == "thread_name"}
    main = [key for key, name in names.items() if name == "CrRendererMain"]
    start = min(e["ts"] for e in events if e.get("name") == "navigationStart")
    mark = [e for e in events if e.get("name") == "first-frame" and e.get("ph") in ("R", "I", "n", "b")]
    lines = []
    for e in events:
        ms = (e.get("ts", 0) - start) / 1000
        name = e.get("name", "")
        if name.startswith("Resource") and name in ("ResourceSendRequest", "ResourceFinish",
                                                    "ResourceReceiveResponse"):
            data = e["args"].get("data", {})
            lines.append((ms, f"net  {name[8:]:<15} {data.get('url', data.get('requestId', ''))}"))
        elif (e.get("pid"), e.get("tid")) in main and e.get("ph") == "X" and e.get("dur", 0) >= 1000:
            data = e.get("args", {}).get("data", {})
            what = data.get("url") or data.get("functionName") or data.get("type") or ""
            lines.append((ms, f"main {name:<28} {e['dur'] / 1000:7.1f} ms  {what}"))
        elif (e.get("pid"), e.get("tid")) in main and "wasm" in name.lower():
            lines.append((ms, f"wasm {name} {e.get('dur', 0) / 1000:.1f} ms"))
    end = (mark[0]["ts"] - start) / 1000 if mark else float("inf")
    for ms, line in sorted(lines):
        if -1 <= ms <= end:
            print(f"{ms:8.1f}  {line}")
    print(f"{end:8.1f}  first-frame mark")


def main():
    site = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                           os.path.join(ROOT, "build", "default", "web", "site"))
    path = sys.argv[2] if len(sys.argv) > 2 else ""
    with served_site(site, "floor") as (_, base):
        browser = devtools.Browser()
        try:
            page = browser.open_page()  # warm-up, as page-bench.py has it
            page.navigate(base + path)
            page.wait_for(MARK, timeout=30)
            page.send("Page.close")
            events = traced_load(browser, base + path)
        finally:
            browser.close()
    if len(sys.argv) > 3:
        with open(sys.argv[3], "w") as f:
            json.dump({"traceEvents": events}, f)
    summary(events)


if __name__ == "__main__":
    main()
