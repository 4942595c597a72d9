#!/usr/bin/env python3
"""Load a page in headless Chromium and print what it logs to its console.

usage: page_console.py URL PROFILE_DIR [SECONDS] [LAST_LINE]

Talks to Chromium over --remote-debugging-pipe (the DevTools protocol on file
descriptors 3 and 4), so the page runs in real time: a program that waits
actively for the clock (as Emscripten's sleep does) works as in a browser,
which virtual time does not allow. Prints one console text per line, stops
after LAST_LINE (default "exit") or after SECONDS (default 60), and exits 0
when LAST_LINE was seen, 1 otherwise.
"""
import json
import os
import select
import subprocess
import sys
import time


def main():
    url, profile = sys.argv[1], sys.argv[2]
    seconds = float(sys.argv[3]) if len(sys.argv) > 3 else 60.0
    last_line = sys.argv[4] if len(sys.argv) > 4 else "exit"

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

    deadline = time.time() + seconds
    seen_last = False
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
                send("Page.navigate", {"url": url}, session=session)
            if message.get("method") == "Runtime.consoleAPICalled":
                texts = [str(a.get("value", a.get("description", ""))) for a in message["params"]["args"]]
                line = " ".join(texts)
                print(line, flush=True)
                if line == last_line:
                    seen_last = True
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
