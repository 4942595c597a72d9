#!/usr/bin/env python3
"""Load a page in headless Chromium and print what it logs to its console.

usage: page_console.py URL PROFILE_DIR [SECONDS] [LAST_LINE] [--screenshot PNG] [--page-state JSON]

Talks to Chromium over --remote-debugging-pipe (the DevTools protocol on file
descriptors 3 and 4), so the page runs in real time: a program that waits
actively for the clock (as Emscripten's sleep does) works as in a browser,
which virtual time does not allow. Prints one console text per line, stops
after LAST_LINE (default "exit") or after SECONDS (default 60), and exits 0
when LAST_LINE was seen, 1 otherwise. After LAST_LINE, --screenshot saves
the page as it shows (an 800 x 1000 window) and --page-state writes the
page's title, the text of its output area (the element "output") and its
whole text as JSON.
"""
import base64
import json
import os
import select
import subprocess
import sys
import time


def main():
    args = sys.argv[1:]
    options = {}
    for flag in ("--screenshot", "--page-state"):
        if flag in args:
            at = args.index(flag)
            options[flag] = args[at + 1]
            del args[at:at + 2]
    url, profile = args[0], args[1]
    seconds = float(args[2]) if len(args) > 2 else 60.0
    last_line = args[3] if len(args) > 3 else "exit"

    to_browser_r, to_browser_w = os.pipe()
    from_browser_r, from_browser_w = os.pipe()
    flags = ["--headless", "--disable-gpu", "--disable-background-networking",
             "--disable-component-update", "--disable-sync", "--no-first-run", "--disable-quic",
             "--enable-logging=stderr", "--v=0", "--remote-debugging-pipe",
             # A container's /dev/shm is often 64 MB, too small for the renderer.
             "--disable-dev-shm-usage",
             "--user-data-dir=" + profile]
    if os.geteuid() == 0:
        flags.append("--no-sandbox")  # the sandbox needs user namespaces root is not given

    def child_fds():
        # Out of the way first, so that neither end is overwritten by the other.
        high_r = os.dup(to_browser_r) if to_browser_r > 4 else os.dup2(to_browser_r, 20)
        high_w = os.dup2(from_browser_w, 21)
        os.dup2(high_r, 3, inheritable=True)
        os.dup2(high_w, 4, inheritable=True)

    log = open(os.path.join(profile, "chromium.log"), "wb")
    browser = subprocess.Popen(["chromium"] + flags + ["about:blank"], stdin=subprocess.DEVNULL,
                               stdout=log, stderr=log, preexec_fn=child_fds, close_fds=False)
    os.close(to_browser_r)
    os.close(from_browser_w)
    for fd in (to_browser_w, from_browser_r):
        os.set_inheritable(fd, False)

    pending = b""
    next_id = [0]

    def send(method, params=None, session=None):
        next_id[0] += 1
        message = {"id": next_id[0], "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        os.write(to_browser_w, json.dumps(message).encode() + b"\0")
        return next_id[0]

    def messages(deadline):
        nonlocal pending
        while time.time() < deadline:
            while b"\0" in pending:
                raw, pending = pending.split(b"\0", 1)
                yield json.loads(raw)
            ready, _, _ = select.select([from_browser_r], [], [], 0.2)
            if ready:
                chunk = os.read(from_browser_r, 65536)
                if not chunk:
                    return
                pending += chunk

    # Wait for the answer to request id; None when the time is up.
    def answer(request, deadline):
        for message in messages(deadline):
            if message.get("id") == request:
                return message
        return None

    def evaluate(expression, session):
        reply = answer(send("Runtime.evaluate", {"expression": expression, "returnByValue": True, "awaitPromise": True}, session),
                       time.time() + 10)
        return reply["result"]["result"].get("value") if reply else None

    def after_last_line(session):
        # Let the page paint its last lines before it is looked at.
        evaluate("new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r)))", session)
        if "--page-state" in options:
            state = {
                "title": evaluate("document.title", session),
                "output": evaluate("(document.getElementById('output') || {}).textContent || ''", session),
                "text": evaluate("document.body.innerText", session),
            }
            with open(options["--page-state"], "w") as out:
                json.dump(state, out)
        if "--screenshot" in options:
            reply = answer(send("Page.captureScreenshot", {"format": "png"}, session), time.time() + 20)
            if reply and "result" in reply:
                with open(options["--screenshot"], "wb") as out:
                    out.write(base64.b64decode(reply["result"]["data"]))

    deadline = time.time() + seconds
    seen_last = False
    session = None
    try:
        targets_asked = send("Target.getTargets")
        attach_asked = None
        for message in messages(deadline):
            if message.get("id") == targets_asked:
                pages = [t for t in message["result"]["targetInfos"] if t["type"] == "page"]
                attach_asked = send("Target.attachToTarget", {"targetId": pages[0]["targetId"], "flatten": True})
            elif attach_asked is not None and message.get("id") == attach_asked:
                session = message["result"]["sessionId"]
                send("Runtime.enable", session=session)
                send("Emulation.setDeviceMetricsOverride",
                     {"width": 800, "height": 1000, "deviceScaleFactor": 1, "mobile": False}, session=session)
                send("Page.navigate", {"url": url}, session=session)
            if message.get("method") == "Runtime.consoleAPICalled":
                texts = [str(a.get("value", a.get("description", ""))) for a in message["params"]["args"]]
                line = " ".join(texts)
                print(line, flush=True)
                if line == last_line:
                    seen_last = True
                    after_last_line(session)
                    break
            if message.get("method") == "Runtime.exceptionThrown":
                details = message["params"]["exceptionDetails"]
                print("(exception) " + details.get("exception", {}).get("description", details.get("text", "")),
                      file=sys.stderr, flush=True)
    finally:
        try:
            send("Browser.close")
            browser.wait(timeout=10)
        except Exception:
            browser.kill()
            browser.wait()
    return 0 if seen_last else 1


if __name__ == "__main__":
    sys.exit(main())
