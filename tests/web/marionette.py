"""Headless Firefox driven over Marionette, its own remote protocol, spoken
directly (Debian has no geckodriver): a new empty profile each time, with
the preferences given, and none of the browser's own network traffic.

Marionette's messages are JSON, each sent as its length, a colon and the
text; a command is [0, id, name, parameters], its answer [1, id, error,
result].
"""
import json
import os
import shutil
import socket
import subprocess
import tempfile
import time

FIREFOX = "/usr/bin/firefox-esr"

# Quiet: no updates, reports, first-run pages or remote settings.
QUIET = {
    "app.update.disabledForTesting": True,
    "browser.shell.checkDefaultBrowser": False,
    "browser.startup.homepage_override.mstone": "ignore",
    "browser.startup.page": 0,
    "datareporting.policy.dataSubmissionEnabled": False,
    "toolkit.telemetry.reportingpolicy.firstRun": False,
    "network.captive-portal-service.enabled": False,
    "network.connectivity-service.enabled": False,
    "extensions.update.enabled": False,
    "browser.safebrowsing.downloads.enabled": False,
    "browser.safebrowsing.malware.enabled": False,
    "browser.safebrowsing.phishing.enabled": False,
    "services.settings.server": "http://127.0.0.1:9/",
    "marionette.port": 0,  # any free port, written to MarionetteActivePort
}


class MarionetteError(Exception):
    pass


class Firefox:
    def __init__(self, prefs=None, firefox=FIREFOX):
        self.profile = tempfile.mkdtemp(prefix="scfview-firefox-")
        with open(os.path.join(self.profile, "user.js"), "w") as f:
            for name, value in {**QUIET, **(prefs or {})}.items():
                f.write(f"user_pref({json.dumps(name)}, {json.dumps(value)});\n")
        self.log = open(os.path.join(self.profile, "firefox.log"), "wb")
        self.process = subprocess.Popen(
            [firefox, "--headless", "--marionette", "--no-remote", "--profile", self.profile],
            stdin=subprocess.DEVNULL, stdout=self.log, stderr=self.log,
            env={**os.environ, "MOZ_CRASHREPORTER_DISABLE": "1"})
        self.socket = self._connect()
        self.pending = b""
        self.next_id = 0
        hello = self._receive()
        if hello.get("marionetteProtocol") != 3:
            raise MarionetteError(f"not Marionette's protocol 3: {hello}")
        self.send("WebDriver:NewSession", {"capabilities": {"alwaysMatch": {
            "acceptInsecureCerts": False}}})

    def _connect(self, timeout=60):
        port_file = os.path.join(self.profile, "MarionetteActivePort")
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                raise MarionetteError(f"firefox ended ({self.process.returncode})")
            try:
                with open(port_file) as f:
                    port = int(f.read().strip())
                return socket.create_connection(("127.0.0.1", port), timeout=timeout)
            except (OSError, ValueError):
                time.sleep(0.1)
        raise MarionetteError("Marionette did not start")

    def _receive(self):
        while b":" not in self.pending:
            self._read()
        length, _, rest = self.pending.partition(b":")
        self.pending = rest
        while len(self.pending) < int(length):
            self._read()
        body, self.pending = self.pending[:int(length)], self.pending[int(length):]
        return json.loads(body)

    def _read(self):
        chunk = self.socket.recv(65536)
        if not chunk:
            raise MarionetteError("Marionette closed the connection")
        self.pending += chunk

    def send(self, command, params=None):
        self.next_id += 1
        body = json.dumps([0, self.next_id, command, params or {}]).encode()
        self.socket.sendall(str(len(body)).encode() + b":" + body)
        while True:
            kind, ident, error, result = self._receive()
            if kind == 1 and ident == self.next_id:
                break
        if error:
            raise MarionetteError(f"{command}: {error.get('error')}: {error.get('message')}")
        return result

    def navigate(self, url):
        self.send("WebDriver:Navigate", {"url": url})

    def run(self, script, *args):
        """The script's return value, the script run as a function's body."""
        return self.send("WebDriver:ExecuteScript", {"script": script, "args": list(args)})["value"]

    def wait_for(self, expression, timeout=30):
        deadline = time.monotonic() + timeout
        while True:
            value = self.run(f"return {expression};")
            if value:
                return value
            if time.monotonic() > deadline:
                raise TimeoutError(f"still false after {timeout} s: {expression}")
            time.sleep(0.05)

    def close(self):
        try:
            self.send("Marionette:Quit", {"flags": ["eForceQuit"]})
        except (MarionetteError, OSError):
            pass
        try:
            self.process.wait(timeout=20)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.socket.close()
        self.log.close()
        shutil.rmtree(self.profile, ignore_errors=True)
