"""Headless Chromium driven over its DevTools pipe, in real time.

    browser = Browser(profile_dir)
    browser.open(url)
    line = browser.wait_line(lambda text: text == "ready", seconds=20)
    value, took = browser.evaluate("1 + 1")
    browser.press("ArrowUp")
    browser.close()

Console texts the page logs are kept in browser.lines as (time, text), in the
order they arrived; every wait keeps reading them.
"""
import fcntl
import json
import os
import select
import subprocess
import time

# The keys press() knows: DevTools key event fields (key, code, virtual key, text).
KEYS = {
    "Enter": ("Enter", "Enter", 13, "\r"),
    "Escape": ("Escape", "Escape", 27, ""),
    "ArrowUp": ("ArrowUp", "ArrowUp", 38, ""),
    "ArrowDown": ("ArrowDown", "ArrowDown", 40, ""),
    "ArrowLeft": ("ArrowLeft", "ArrowLeft", 37, ""),
    "ArrowRight": ("ArrowRight", "ArrowRight", 39, ""),
    "F1": ("F1", "F1", 112, ""),
    "F12": ("F12", "F12", 123, ""),
}


class Browser:
    def __init__(self, profile, extra_flags=()):
        to_r, to_w = os.pipe()
        from_r, from_w = os.pipe()
        flags = ["--headless", "--disable-gpu", "--disable-background-networking",
                 "--disable-component-update", "--disable-sync", "--no-first-run", "--disable-quic",
                 "--enable-logging=stderr", "--v=0", "--remote-debugging-pipe",
                 "--disable-dev-shm-usage", "--user-data-dir=" + profile]
        flags += list(extra_flags)  # a test's own, e.g. host resolver rules or a certificate to accept
        if os.geteuid() == 0:
            flags.append("--no-sandbox")  # the sandbox needs user namespaces root is not given

        def child_fds():
            # Out of the way first (far above 3 and 4, and apart), so that
            # neither end is overwritten by the other.
            high_r = fcntl.fcntl(to_r, fcntl.F_DUPFD, 100)
            high_w = fcntl.fcntl(from_w, fcntl.F_DUPFD, 100)
            os.dup2(high_r, 3, inheritable=True)
            os.dup2(high_w, 4, inheritable=True)

        self.log = open(os.path.join(profile, "chromium.log"), "wb")
        self.process = subprocess.Popen(["chromium"] + flags + ["about:blank"], stdin=subprocess.DEVNULL,
                                        stdout=self.log, stderr=self.log, preexec_fn=child_fds,
                                        close_fds=False)
        os.close(to_r)
        os.close(from_w)
        self.to_browser, self.from_browser = to_w, from_r
        for fd in (to_w, from_r):
            os.set_inheritable(fd, False)
        self.pending = b""
        self.next_id = 0
        self.session = None
        self.lines = []
        self.exceptions = []
        self.answers = {}

    def send(self, method, params=None, session=True):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params or {}}
        if session and self.session:
            message["sessionId"] = self.session
        os.write(self.to_browser, json.dumps(message).encode() + b"\0")
        return self.next_id

    def _read(self, deadline):
        """Take in what has arrived, or wait for more until deadline; False when the pipe closed."""
        while True:
            taken = False
            while b"\0" in self.pending:
                raw, self.pending = self.pending.split(b"\0", 1)
                self._take(json.loads(raw))
                taken = True
            if taken:
                return True
            left = deadline - time.time()
            if left <= 0:
                return True
            ready, _, _ = select.select([self.from_browser], [], [], min(left, 0.05))
            if not ready:
                continue
            chunk = os.read(self.from_browser, 1 << 16)
            if not chunk:
                return False
            self.pending += chunk

    def _take(self, message):
        if "id" in message:
            self.answers[message["id"]] = message
        elif message.get("method") == "Runtime.consoleAPICalled":
            args = message["params"]["args"]
            self.lines.append((time.time(), " ".join(str(a.get("value", a.get("description", ""))) for a in args)))
        elif message.get("method") == "Runtime.exceptionThrown":
            details = message["params"]["exceptionDetails"]
            self.exceptions.append(details.get("exception", {}).get("description", details.get("text", "")))

    def answer(self, request, seconds=10):
        deadline = time.time() + seconds
        while request not in self.answers:
            if time.time() >= deadline or not self._read(deadline):
                return None
        return self.answers.pop(request)

    def open(self, url, width=800, height=1000, before=None):
        """Attach to the page and load url at that window size; before: a script run first in every document."""
        # A start on a profile just closed (or on a busy machine) can take a while.
        targets = self.answer(self.send("Target.getTargets", session=False), 30)
        page = [t for t in targets["result"]["targetInfos"] if t["type"] == "page"][0]
        attached = self.answer(self.send("Target.attachToTarget", {"targetId": page["targetId"], "flatten": True},
                                         session=False))
        self.session = attached["result"]["sessionId"]
        self.answer(self.send("Runtime.enable"))
        if before:
            self.answer(self.send("Page.enable"))
            self.answer(self.send("Page.addScriptToEvaluateOnNewDocument", {"source": before}))
        self.answer(self.send("Emulation.setDeviceMetricsOverride",
                              {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": False}))
        self.send("Page.navigate", {"url": url})

    def evaluate(self, expression, seconds=10):
        """The expression's value and the seconds the page took to answer (None, None: no answer)."""
        start = time.time()
        reply = self.answer(self.send("Runtime.evaluate", {"expression": expression, "returnByValue": True}), seconds)
        if reply is None or "result" not in reply:
            return None, None
        return reply["result"]["result"].get("value"), time.time() - start

    def wait_line(self, wanted, seconds=20):
        """The first console text (from the start) for which wanted(text) holds, or None after seconds."""
        deadline = time.time() + seconds
        while True:
            for _, text in self.lines:
                if wanted(text):
                    return text
            if time.time() >= deadline or not self._read(deadline):
                return None

    def pause(self, seconds):
        """Keep reading for that long."""
        deadline = time.time() + seconds
        while time.time() < deadline:
            self._read(deadline)

    def press(self, name, modifiers=0):
        """A key typed on the page: a name of KEYS or one character (modifiers 2: Ctrl)."""
        if name in KEYS:
            key, code, virtual, text = KEYS[name]
        else:
            key, text = name, name
            code = "Key" + name.upper() if name.isascii() and name.isalpha() else ""
            virtual = ord(name.upper()) if name.isascii() else 0
        if modifiers:
            text = ""
        down = {"type": "keyDown" if text else "rawKeyDown", "key": key, "code": code,
                "windowsVirtualKeyCode": virtual, "modifiers": modifiers}
        if text:
            down["text"] = text
        self.answer(self.send("Input.dispatchKeyEvent", down))
        self.answer(self.send("Input.dispatchKeyEvent", {"type": "keyUp", "key": key, "code": code,
                                                         "windowsVirtualKeyCode": virtual, "modifiers": modifiers}))

    def navigate(self, url):
        """Load url in the same page (the one open() attached to)."""
        self.answer(self.send("Page.navigate", {"url": url}))

    def screenshot(self, path):
        """Save the page as it shows as a PNG picture; False when Chromium gave none."""
        import base64
        reply = self.answer(self.send("Page.captureScreenshot", {"format": "png"}), 20)
        if not reply or "result" not in reply:
            return False
        with open(path, "wb") as out:
            out.write(base64.b64decode(reply["result"]["data"]))
        return True

    def close(self):
        try:
            self.send("Browser.close", session=False)
            self.process.wait(timeout=10)
        except Exception:
            self.process.kill()
            self.process.wait()
        for fd in (self.to_browser, self.from_browser):  # a test may start many browsers
            try:
                os.close(fd)
            except OSError:
                pass
        self.log.close()
