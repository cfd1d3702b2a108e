"""The painter's latency as users see it, for bench/web/paint-bench.py: from
each pointermove's timeStamp to the presentation of the compositor frame
that shows it, taken from a DevTools trace.

Each round traces one tab while real mouse moves are sent to its grid, one
every 8 ms and each into a new cell, without waiting for the browser to take
them (a mouse does not wait either: moves that arrive within one frame reach
the page as one pointermove). A listener installed before the page's own
scripts notes each move's timeStamp, when its handlers began and when they
were done. In the trace, the move is shown by the frame whose main-frame
stage holds the first animation frame after its handlers: the
AnimationFrame that holds that FireAnimationFrame, and its Presentation.
The page's clock is set against the trace's by a user-timing mark.
"""
import json
import time

CATEGORIES = ",".join([
    "devtools.timeline", "disabled-by-default-devtools.timeline",
    "disabled-by-default-devtools.timeline.frame", "blink.user_timing",
])

# Installed before the page's scripts. The capturing listener runs before
# the grid's own, the bubbling one on the window after it; an animation
# frame callback in every frame, so that each frame's main-frame stage is
# in the trace.
WATCH = """
window.__latency = [];
const tick = () => requestAnimationFrame(tick);
requestAnimationFrame(tick);
let began = 0;
addEventListener('pointermove', () => { began = performance.now(); }, true);
addEventListener('pointermove', (e) => {
  if (e.buttons) __latency.push([e.timeStamp, began, performance.now()]);
});
"""

INTERVAL = 0.008  # seconds between mouse moves


def post(page, method, params):
    """Sends a command without waiting for its answer."""
    browser = page.browser
    with browser.changed:
        browser.next_id += 1
        ident = browser.next_id
    message = {"id": ident, "method": method, "params": params, "sessionId": page.session}
    browser.commands.write(json.dumps(message).encode() + b"\0")


def grid_points(page):
    """Every cell's middle, row by row, each row the other way from the last."""
    box = page.evaluate("""(() => { const r = document.getElementById('paint-grid')
        .getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; })()""")
    points = []
    for b in range(30):
        for a in (range(30) if b % 2 == 0 else range(29, -1, -1)):
            points.append((box[0] + (a + 0.5) * box[2] / 30, box[1] + (b + 0.5) * box[3] / 30))
    return points


def traced_stroke(page, moves, start):
    """One stroke of MOVES moves from cell number START; returns the trace's
    events and the page's notes of the moves."""
    points = grid_points(page)
    page.evaluate("__latency.length = 0")
    collected = len(page.events_of("Tracing.dataCollected"))
    completed = len(page.events_of("Tracing.tracingComplete"))
    page.send("Tracing.start", {"categories": CATEGORIES, "transferMode": "ReportEvents"})
    page.evaluate("new Promise((done) => setTimeout(done, 100))")
    page.evaluate("performance.mark('clock')")

    def mouse(kind, point, buttons=1):
        post(page, "Input.dispatchMouseEvent", {
            "type": kind, "x": point[0], "y": point[1], "button": "left", "buttons": buttons,
            "clickCount": 1})

    point = points[start % len(points)]
    mouse("mousePressed", point)
    due = time.monotonic()
    for n in range(1, moves + 1):
        due += INTERVAL
        time.sleep(max(0.0, due - time.monotonic()))
        point = points[(start + n) % len(points)]
        mouse("mouseMoved", point)
    mouse("mouseReleased", point, 0)
    # Until the page has shown the last move, and a little after.
    page.evaluate("""new Promise((done) => requestAnimationFrame(() =>
        requestAnimationFrame(() => setTimeout(done, 200))))""")
    notes = page.evaluate("__latency")
    page.send("Tracing.end")
    deadline = time.monotonic() + 60
    while len(page.events_of("Tracing.tracingComplete")) == completed:
        if time.monotonic() > deadline:
            raise TimeoutError("no tracingComplete")
        time.sleep(0.05)
    events = [e for chunk in page.events_of("Tracing.dataCollected")[collected:]
              for e in chunk["value"]]
    return events, notes


def presented(events, notes):
    """Each move's time from its event to the presentation of the frame that
    shows it, and its handlers' time, in ms; moves whose frame was not
    presented are left out and counted."""
    clock = next(e for e in events if e.get("name") == "clock" and e.get("ph") in "IRn")
    main = (clock["pid"], clock["tid"])
    offset = clock["ts"] - clock["args"]["data"]["startTime"] * 1000  # trace µs - page µs
    on_main = [e for e in events if (e.get("pid"), e.get("tid")) == main]
    fires = sorted(e["ts"] for e in on_main if e.get("name") == "FireAnimationFrame")
    frames = sorted((e["ts"], e["args"]["id"]) for e in on_main
                    if e.get("name") == "AnimationFrame" and e.get("ph") == "b"
                    and "id" in e.get("args", {}))
    shown_at = {e["args"]["id"]: e["ts"] for e in on_main
                if e.get("name") == "AnimationFrame::Presentation"}
    latencies, handlers, lost = [], [], 0
    for stamp, began, done in notes:
        done_ts = done * 1000 + offset
        fire = next((t for t in fires if t >= done_ts), None)
        frame = next((f for f in reversed(frames) if f[0] <= fire), None) if fire else None
        shown = shown_at.get(frame[1]) if frame else None
        if shown is None:
            lost += 1
            continue
        latencies.append((shown - (stamp * 1000 + offset)) / 1000)
        handlers.append(done - began)
    return latencies, handlers, lost


def measure(open_page, close_page, paths, moves, rounds):
    """Strokes of MOVES moves, ROUNDS a page, the pages in turn round by
    round; open_page(path, watch) opens a page at 1280 x 720 with the watch
    script installed. Returns {path: (latencies, handlers, lost)}."""
    pages = {path: open_page(path, WATCH) for path in paths}
    results = {path: ([], [], 0) for path in paths}
    try:
        for n in range(rounds):
            for path, page in pages.items():
                page.send("Page.bringToFront")
                latencies, handlers, lost = presented(*traced_stroke(page, moves, n * moves))
                kept = results[path]
                results[path] = (kept[0] + latencies, kept[1] + handlers, kept[2] + lost)
    finally:
        for page in pages.values():
            close_page(page)
    return results
