"""Headless Chromium driven over the DevTools protocol on a pipe (fds 3 and 4).

Debian's own chromium, a new empty profile each time, none of the browser's
own network traffic, and the sandbox left on unless running as root.
"""
import fcntl
import json
import os
import shutil
import subprocess
import tempfile
import threading
import time

CHROMIUM = "/usr/bin/chromium"


class ProtocolError(Exception):
    pass


class Browser:
    def __init__(self, chromium=CHROMIUM):
        self.profile = tempfile.mkdtemp(prefix="scfview-chromium-")
        # Our ends and the browser's, all above 10 so that moving the
        # browser's onto 3 and 4 cannot clobber one another.
        commands_read, commands_write = self._pipe()
        replies_read, replies_write = self._pipe()
        flags = [
            "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
            "--disable-background-networking", "--disable-component-update", "--disable-sync",
            "--no-default-browser-check", f"--user-data-dir={self.profile}",
            "--remote-debugging-pipe",
        ]
        if os.geteuid() == 0:
            flags.append("--no-sandbox")  # the sandbox refuses to run as root
        move = (f'exec "$0" "$@" 3<&{commands_read} 4>&{replies_write} '
                f"{commands_read}<&- {replies_write}>&-")
        self.log = open(os.path.join(self.profile, "chromium.log"), "wb")
        self.process = subprocess.Popen(
            ["bash", "-c", move, chromium, *flags, "about:blank"],
            pass_fds=(commands_read, replies_write), stdin=subprocess.DEVNULL,
            stdout=self.log, stderr=self.log)
        os.close(commands_read)
        os.close(replies_write)
        self.commands = os.fdopen(commands_write, "wb", buffering=0)
        self.replies = os.fdopen(replies_read, "rb", buffering=0)
        self.next_id = 0
        self.results = {}
        self.events = []
        self.changed = threading.Condition()
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    @staticmethod
    def _pipe():
        low_read, low_write = os.pipe()
        ends = tuple(fcntl.fcntl(fd, fcntl.F_DUPFD_CLOEXEC, 10) for fd in (low_read, low_write))
        os.close(low_read)
        os.close(low_write)
        return ends

    def _read(self):
        pending = b""
        while True:
            chunk = self.replies.read(65536)
            if not chunk:
                break
            pending += chunk
            *messages, pending = pending.split(b"\0")
            with self.changed:
                for raw in messages:
                    message = json.loads(raw)
                    if "id" in message:
                        self.results[message["id"]] = message
                    else:
                        self.events.append(message)
                self.changed.notify_all()
        with self.changed:
            self.closed = True
            self.changed.notify_all()

    closed = False

    def send(self, method, params=None, session=None, timeout=30):
        with self.changed:
            self.next_id += 1
            ident = self.next_id
        message = {"id": ident, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        self.commands.write(json.dumps(message).encode() + b"\0")
        deadline = time.monotonic() + timeout
        with self.changed:
            while ident not in self.results:
                left = deadline - time.monotonic()
                if left <= 0 or self.closed:
                    raise ProtocolError(f"{method}: no answer")
                self.changed.wait(left)
            reply = self.results.pop(ident)
        if "error" in reply:
            raise ProtocolError(f"{method}: {reply['error'].get('message')}")
        return reply.get("result", {})

    def events_of(self, method, session=None):
        with self.changed:
            return [e["params"] for e in self.events
                    if e["method"] == method and (session is None or e.get("sessionId") == session)]

    def open_page(self):
        target = self.send("Target.createTarget", {"url": "about:blank"})["targetId"]
        session = self.send("Target.attachToTarget", {"targetId": target, "flatten": True})
        page = Page(self, session["sessionId"])
        page.target = target
        return page

    def close(self):
        try:
            self.send("Browser.close", timeout=5)
        except (ProtocolError, OSError):
            pass
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.commands.close()
        self.log.close()
        shutil.rmtree(self.profile, ignore_errors=True)


class Page:
    def __init__(self, browser, session):
        self.browser = browser
        self.session = session
        for domain in ("Page", "Runtime", "Log", "Network", "DOM", "Performance"):
            self.send(f"{domain}.enable")
        self.send("Emulation.setFocusEmulationEnabled", {"enabled": True})

    def send(self, method, params=None, timeout=30):
        return self.browser.send(method, params, self.session, timeout)

    def events_of(self, method):
        return self.browser.events_of(method, self.session)

    def set_window(self, width, height):
        """Makes the tab's window itself width x height. A page emulated at a
        size larger than its window (a headless one is 780 x 580) is laid
        out at that size, but the compositor draws and presents only what
        the window shows: a benchmark's frames must all be on screen."""
        window = self.browser.send("Browser.getWindowForTarget", {"targetId": self.target})
        self.browser.send("Browser.setWindowBounds", {
            "windowId": window["windowId"], "bounds": {"width": width, "height": height}})

    def navigate(self, url):
        self.send("Page.navigate", {"url": url})

    def evaluate(self, expression, gesture=False):
        """The value of expression; with gesture, run as if the user had just
        acted (downloads and the clipboard ask for that)."""
        reply = self.send("Runtime.evaluate", {
            "expression": expression, "returnByValue": True, "awaitPromise": True,
            "userGesture": gesture})
        if "exceptionDetails" in reply:
            raise ProtocolError(f"{expression[:60]}...: {reply['exceptionDetails']}")
        return reply["result"].get("value")

    def wait_for(self, expression, timeout=20):
        """Polls expression until it is true; returns its value."""
        deadline = time.monotonic() + timeout
        while True:
            try:
                value = self.evaluate(expression)
            except ProtocolError as error:  # the document is still being replaced
                value, last = None, error
            else:
                last = None
            if value:
                return value
            if time.monotonic() > deadline:
                raise TimeoutError(f"still false after {timeout} s: {expression} ({last})")
            time.sleep(0.05)

    def press(self, key, code, virtual_key, text=None, modifiers=0):
        """A real key press on the focused element: down (typing text), then up."""
        down = {"type": "keyDown" if text else "rawKeyDown", "key": key, "code": code,
                "windowsVirtualKeyCode": virtual_key, "modifiers": modifiers}
        if text:
            down["text"] = text
            down["unmodifiedText"] = text
        self.send("Input.dispatchKeyEvent", down)
        self.send("Input.dispatchKeyEvent", {"type": "keyUp", "key": key, "code": code,
                                             "windowsVirtualKeyCode": virtual_key,
                                             "modifiers": modifiers})

    def metric(self, name):
        for metric in self.send("Performance.getMetrics")["metrics"]:
            if metric["name"] == name:
                return metric["value"]
        raise ProtocolError(f"no metric {name}")
