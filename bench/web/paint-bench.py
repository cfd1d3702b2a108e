#!/usr/bin/env python3
"""The sprite painter in headless Chromium, each figure beside a floor page
(bench/web/paint-floor: a grid canvas and a picture of 164 x 124 drawn on
every pointer move, no frames built) taken in the same run:

  - a pointer move to the screen: from the event's timeStamp to the
    presentation of the frame that shows it, from a DevTools trace
    (paint_latency.py), p50, p95 and p99 over SAMPLES moves at 1280 x 720,
    the painter and the bare floor (paint-floor/?cell) in turn, a stroke of
    100 moves each; and the handlers' own work;
  - the sixteen frames rebuilt alone in the page, against the floor's draw,
    each timed as its share of a batch of ten (the page's clock is coarse);
  - the turning view's frames while a 10 s stroke paints: long frames;
  - the first load to ready-to-paint, median of ROUNDS;
  - the download of a ?paint load and of what the painter needs, gzipped;
  - the tab's JS heap and the painter's wasm memory after 1,000 and 10,000
    strokes (the undo history is full after 1,000).

Usage: bench/web/paint-bench.py [SITE] [ROUNDS] [SAMPLES] [STROKES]
       (default build/default/web/site, 15, 2000, 10000)
Exits 1, naming them, when some figures could not be taken; the others are
shown.
"""
import gzip
import os
import statistics
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path[:0] = [os.path.join(ROOT, "tests", "web"), os.path.join(ROOT, "web")]
import devtools  # noqa: E402
import paint_latency  # noqa: E402
from served_site import served_site  # noqa: E402

# Installed before the page's scripts: every frame's start.
WATCH = """
window.__frames = [];
const tick = (t) => { __frames.push(t); requestAnimationFrame(tick); };
requestAnimationFrame(tick);
"""

# The module's rebuild and the floor's draw, N times each in batches of
# BATCH calls: the page's clock is coarse (100 us in a headless Chromium),
# so a call of about its length is timed as a batch's share, never alone.
BATCH = 10
REBUILD = """import('./scfpaint.js').then(async ({ default: create }) => {
  const m = await create({ print() {}, printErr() {} });
  m._paint_start();
  const times = [];
  for (let i = 0; i < %d; i += %d) {
    const t = performance.now();
    for (let j = i; j < i + %d; ++j) {
      m._paint_line(j %% 30, 0, 29 - j %% 30, 29, 1 + j %% 15);
      m._paint_build();
    }
    times.push((performance.now() - t) / %d);
  }
  return times;
})"""
FLOOR_DRAW = """(() => { const times = [];
  for (let i = 0; i < %d; i += %d) {
    const t = performance.now();
    for (let j = 0; j < %d; ++j) floorDraw();
    times.push((performance.now() - t) / %d);
  }
  return times; })()"""


def batched(script, calls):
    return script % (calls, BATCH, BATCH, BATCH)


def ratio(figure, floor):
    """figure / floor, or why there is none."""
    return f"{figure / floor:5.2f}" if floor > 0 else "none (the floor is below the clock's resolution)"


def percentile(values, p):
    values = sorted(values)
    return values[min(len(values) - 1, int(round(p / 100 * (len(values) - 1))))]


class Bench:
    def __init__(self, site):
        self.serving = served_site(site, "paint-floor")
        self.site, self.base = self.serving.__enter__()
        self.browser = devtools.Browser()

    def finish(self):
        self.browser.close()
        self.serving.__exit__(None, None, None)

    def page(self, path, watch=WATCH, size=(1200, 900)):
        page = self.browser.open_page()
        page.set_window(*size)
        page.send("Emulation.setDeviceMetricsOverride",
                  {"width": size[0], "height": size[1], "deviceScaleFactor": 1, "mobile": False})
        if watch:
            page.send("Page.addScriptToEvaluateOnNewDocument", {"source": watch})
        page.navigate(self.base + path)
        page.wait_for("document.body.dataset.paint == 'ready'", timeout=30)
        return page

    @staticmethod
    def close(page):
        """Closes the tab, answering the painter's leave warning."""
        before = len(page.events_of("Page.javascriptDialogOpening"))
        asks = page.evaluate("document.body.dataset.paintDirty == 'true'")
        page.send("Page.close")
        deadline = time.monotonic() + (5 if asks else 0)
        while time.monotonic() < deadline:
            if len(page.events_of("Page.javascriptDialogOpening")) > before:
                page.send("Page.handleJavaScriptDialog", {"accept": True})
                return
            time.sleep(0.05)

    def ready_time(self, path):
        page = self.page(path, watch=False)
        start = page.evaluate("performance.getEntriesByName('paint-ready')[0].startTime")
        self.close(page)
        return start

    @staticmethod
    def grid_point(page, a, b):
        box = page.evaluate("""(() => { const r = document.getElementById('paint-grid')
            .getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; })()""")
        return box[0] + (a + 0.5) * box[2] / 30, box[1] + (b + 0.5) * box[3] / 30

    def strokes(self, page, samples, interval=0.016):
        """Strokes of 30 moves each across the grid, a move every interval."""
        sent = 0
        row = 0
        while sent < samples:
            points = [self.grid_point(page, a, row % 30) for a in range(30)]
            send = lambda kind, p, buttons=1: page.send("Input.dispatchMouseEvent", {
                "type": kind, "x": p[0], "y": p[1], "button": "left", "buttons": buttons,
                "clickCount": 1})
            send("mousePressed", points[0])
            for point in points[1:]:
                send("mouseMoved", point)
                sent += 1
                time.sleep(interval)
            send("mouseReleased", points[-1], 0)
            row += 7

    def latency(self, samples):
        """The painter's and the bare floor's moves, stroke by stroke in turn."""
        return paint_latency.measure(lambda path, watch: self.page(path, watch, (1280, 720)),
                                     self.close, ("?paint", "paint-floor/?cell"), 100,
                                     max(1, round(samples / 100)))

    def long_frames(self, path, seconds=10):
        page = self.page(path)
        page.evaluate("__frames.length = 0")
        self.strokes(page, int(seconds / 0.016))
        frames = page.evaluate("__frames")
        self.close(page)
        gaps = [b - a for a, b in zip(frames, frames[1:])]
        return len(gaps), sum(1 for g in gaps if g > 1.5 * 1000 / 60), statistics.median(gaps)

    def memory(self, strokes):
        page = self.page("?paint", watch=False)
        figures = []
        points = [self.grid_point(page, a, b) for a, b in ((3, 3), (20, 9), (9, 25))]
        for n in range(1, strokes + 1):
            p, q = points[n % 3], points[(n + 1) % 3]
            for kind, at, buttons in (("mousePressed", p, 1), ("mouseMoved", q, 1),
                                      ("mouseReleased", q, 0)):
                page.send("Input.dispatchMouseEvent", {"type": kind, "x": at[0], "y": at[1],
                                                       "button": "left", "buttons": buttons,
                                                       "clickCount": 1})
            if n in (1000, strokes):
                page.send("HeapProfiler.collectGarbage")
                heap = next(m["value"] for m in page.send("Performance.getMetrics")["metrics"]
                            if m["name"] == "JSHeapUsedSize")
                figures.append((n, heap, int(page.evaluate("document.body.dataset.paintMemory"))))
        self.close(page)
        return figures

    def downloads(self):
        page = self.browser.open_page()
        page.navigate(self.base + "?paint")
        page.wait_for("document.body.dataset.paint == 'ready'", timeout=30)
        time.sleep(1)
        urls = {r["request"]["url"] for r in page.events_of("Network.requestWillBeSent")}
        self.close(page)
        sizes = {}
        for url in urls:
            name = url[len(self.base):].split("?")[0].split("#")[0] or "index.html"
            path = os.path.join(self.site, name)
            if os.path.isfile(path):
                with open(path, "rb") as f:
                    sizes[name] = len(gzip.compress(f.read(), 9))
        return sizes


def row(what, values, floor):
    m, fm = statistics.median(values), statistics.median(floor)
    p, fp = percentile(values, 95), percentile(floor, 95)
    print(f"{what:<34} median {m:6.2f} ms  p95 {p:6.2f} ms   floor {fm:6.2f} / {fp:6.2f} ms"
          f"   ratio {ratio(m, fm)} / {ratio(p, fp)}")


def take_figures(bench, rounds, samples, strokes):
    """Each figure's measurement, in the order taken, and how it is shown."""

    def ready():
        bench.ready_time("?paint")  # warm-up: compile caches, the server
        bench.ready_time("paint-floor/")
        times = {"painter": [], "floor": []}
        for _ in range(rounds):
            times["painter"].append(bench.ready_time("?paint"))
            times["floor"].append(bench.ready_time("paint-floor/"))
        return times

    def show_ready(times):
        pm, fm = statistics.median(times["painter"]), statistics.median(times["floor"])
        print(f"first load to ready, median of {rounds}: painter {pm:.1f} ms, floor {fm:.1f} ms, "
              f"ratio {ratio(pm, fm).strip()}")

    def latency():
        return bench.latency(samples)

    def show_latency(taken):
        shown, handlers, lost = taken["?paint"]
        floor_shown, floor_handlers, floor_lost = taken["paint-floor/?cell"]
        print(f"pointer move to the screen at 1280 x 720, {len(shown)} moves (the floor "
              f"{len(floor_shown)}; not presented: {lost} and {floor_lost}):")
        ps, fps = ([percentile(v, p) for p in (50, 95, 99)] for v in (shown, floor_shown))
        print(f"  event to presented frame  p50 {ps[0]:6.2f}  p95 {ps[1]:6.2f}  p99 {ps[2]:6.2f} ms"
              f"   floor {fps[0]:6.2f} {fps[1]:6.2f} {fps[2]:6.2f} ms   ratio"
              + "".join(ratio(p, fp) for p, fp in zip(ps, fps)))
        row("  the handlers' work", handlers, floor_handlers)
        for name, values in (("painter", shown), ("floor", floor_shown)):
            within = sum(1 for t in values if t <= 1000 / 60) / len(values)
            print(f"  {name}: {100 * within:.1f} % of the moves on screen within 16.7 ms of the "
                  "event")

    def rebuild():
        page = bench.page("?paint", watch=False)
        builds = page.evaluate(batched(REBUILD, 1000))
        bench.close(page)
        page = bench.page("paint-floor/", watch=False)
        draws = page.evaluate(batched(FLOOR_DRAW, 1000))
        bench.close(page)
        return builds, draws

    def show_rebuild(taken):
        row(f"sixteen frames rebuilt, 1000 times (per call, in batches of {BATCH})", *taken)

    def turning():
        return bench.long_frames("?paint"), bench.long_frames("paint-floor/")

    def show_turning(taken):
        (frames, long, gap), (floor_frames, floor_long, floor_gap) = taken
        print(f"turning view during a 10 s stroke: {frames} frames, {long} longer than 25 ms, "
              f"median {gap:.1f} ms (floor: {floor_frames}, {floor_long}, {floor_gap:.1f} ms)")

    def show_sizes(sizes):
        viewer_only = {"scfview.wasm", "scfview.js", "samples/test.SCF"}
        total = sum(sizes.values())
        needed = sum(v for k, v in sizes.items() if k not in viewer_only)
        print(f"?paint load, gzipped: {total / 1000:.1f} KB in {len(sizes)} files; what the "
              f"painter needs (without the viewer's wasm, glue and sample): {needed / 1000:.1f} KB")
        print("  " + ", ".join(f"{k} {v / 1000:.1f}"
                               for k, v in sorted(sizes.items(), key=lambda kv: -kv[1])))

    def show_memory(memory):
        for n, heap, wasm in memory:
            print(f"after {n} strokes: JS heap {heap / 1e6:.1f} MB, wasm memory {wasm / 1e6:.1f} MB")

    return [
        ("first load to ready", ready, show_ready, 3),
        ("pointer move to the screen", latency, show_latency, 0),
        ("sixteen frames rebuilt", rebuild, show_rebuild, 1),
        ("turning view", turning, show_turning, 2),
        ("download", bench.downloads, show_sizes, 4),
        ("memory", lambda: bench.memory(strokes), show_memory, 5),
    ]


def main():
    site = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                           os.path.join(ROOT, "build", "default", "web", "site"))
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 15
    samples = int(sys.argv[3]) if len(sys.argv) > 3 else 2000
    strokes = int(sys.argv[4]) if len(sys.argv) > 4 else 10000
    bench = Bench(site)
    figures = take_figures(bench, rounds, samples, strokes)
    taken, missing = {}, []
    try:
        # A figure that cannot be taken is named at the end; the others are
        # still taken and shown.
        for what, take, _, _ in figures:
            try:
                taken[what] = take()
            except Exception as error:  # noqa: BLE001: any failure of one figure
                missing.append(f"{what} ({type(error).__name__}: {error})")
    finally:
        bench.finish()
    for what, _, show, _ in sorted(figures, key=lambda figure: figure[3]):
        if what in taken:
            try:
                show(taken[what])
            except Exception as error:  # noqa: BLE001
                missing.append(f"{what} ({type(error).__name__}: {error})")
    for what in missing:
        print(f"not taken: {what}", file=sys.stderr)
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
