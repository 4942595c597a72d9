#!/usr/bin/env python3
"""A chat session across a native host, a native joiner and two pages, in real time.

usage: session_page.py CHAT_PROGRAM PORT URL FOREIGN_URL PROFILE_DIR REPORT_JSON

The native chat (examples/chat) hosts on 127.0.0.1:PORT and a second native
chat joins it; two pages of the chat's web form (URL, which joins PORT) run
in headless Chromium, each in its own browser, their names and lines typed
through the DevTools protocol. Broadcasts and direct messages must reach
the right players in every direction. Hostile WebSocket clients (an
oversized frame, an unmasked frame, a message in another player's name, an
upgrade request past its size limit) must be closed or ignored while the
others go on talking; a page that quits is seen leaving. The same page served
from another origin (FOREIGN_URL: localhost instead of 127.0.0.1) is refused
at the host's door and never takes part. Prints what failed
and exits 1, or exits 0; REPORT_JSON keeps every program's lines.
"""
import base64
import json
import os
import socket
import struct
import subprocess
import sys
import threading
import time

from devtools import Browser

KEY = base64.b64encode(os.urandom(16)).decode()


class Native:
    """A native chat with its standard input and output (lines kept as they come)."""

    def __init__(self, args):
        self.process = subprocess.Popen(args, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=subprocess.STDOUT, bufsize=0)
        self.lines = []
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        for raw in iter(self.process.stdout.readline, b""):
            self.lines.append(raw.decode("latin-1").rstrip("\r\n"))

    def type(self, line):
        self.process.stdin.write((line + "\n").encode())
        self.process.stdin.flush()

    def wait_line(self, wanted, seconds=20):
        deadline = time.time() + seconds
        while time.time() < deadline:
            for line in list(self.lines):
                if wanted(line):
                    return line
            time.sleep(0.02)
        return None

    def end(self):
        try:
            self.process.stdin.close()
            self.process.wait(timeout=15)
        except Exception:
            self.process.kill()
            self.process.wait()


class Page:
    """A page of the chat's web form in a browser of its own."""

    def __init__(self, url, profile, extra_flags=()):
        os.makedirs(profile, exist_ok=True)
        self.browser = Browser(profile, extra_flags)
        self.upgrades = []  # how the page's WebSocket upgrades went, as the browser saw them
        take = self.browser._take

        def take_socket_event(message):
            method, params = message.get("method", ""), message.get("params", {})
            if method == "Network.webSocketHandshakeResponseReceived":
                self.upgrades.append("status %d" % params["response"]["status"])
            elif method == "Network.webSocketFrameError":
                self.upgrades.append(params["errorMessage"])
            take(message)

        self.browser._take = take_socket_event
        self.browser.open(url)
        self.browser.answer(self.browser.send("Network.enable"))

    def type(self, line):
        for character in line:
            self.browser.press(character)
        self.browser.press("Enter")

    def wait_line(self, wanted, seconds=20):
        return self.browser.wait_line(wanted, seconds)

    @property
    def lines(self):
        return [line for _, line in self.browser.lines]


# --- a WebSocket client written out, for the hostile cases --------------------------------


class RawWebSocket:
    def __init__(self, port):
        self.sock = socket.create_connection(("127.0.0.1", port), 5)
        self.sock.settimeout(5)
        self.pending = b""

    def upgrade(self, extra=b""):
        self.sock.sendall(b"GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                          b"Sec-WebSocket-Key: " + KEY.encode() + b"\r\nSec-WebSocket-Version: 13\r\n" + extra +
                          b"\r\n")
        return self.head()

    def head(self):
        while b"\r\n\r\n" not in self.pending:
            chunk = self.sock.recv(4096)
            if not chunk:
                return ""
            self.pending += chunk
        head, self.pending = self.pending.split(b"\r\n\r\n", 1)
        return head.decode("latin-1")

    def send_frame(self, opcode, payload, masked=True):
        mask = os.urandom(4)
        n = len(payload)
        bit = 0x80 if masked else 0
        if n < 126:
            header = bytes([0x80 | opcode, bit | n])
        elif n <= 0xFFFF:
            header = bytes([0x80 | opcode, bit | 126]) + struct.pack(">H", n)
        else:
            header = bytes([0x80 | opcode, bit | 127]) + struct.pack(">Q", n)
        if masked:
            header += mask
            payload = bytes(b ^ mask[i % 4] for i, b in enumerate(payload))
        try:
            self.sock.sendall(header + payload)
        except OSError:
            pass  # the host may close before all of it is sent

    def send_message(self, kind, to, sender, payload=b""):
        self.send_frame(2, struct.pack("<BHHH", kind, len(payload), to, sender) + payload)

    def join(self, name):
        self.send_message(1, 0, 0, b"\xff\xff\xff\xff\xfe\xff\x00\x00" + name.encode().ljust(128, b"\0"))
        while True:
            message = self.next_message()
            if message is None:
                return 0
            if message[0] == 2:
                return message[2]

    def next_frame(self):
        """(opcode, payload) of the host's next frame, or None when it closed."""
        while True:
            if len(self.pending) >= 2:
                n, at = self.pending[1] & 0x7F, 2
                if n == 126 and len(self.pending) >= 4:
                    n, at = struct.unpack(">H", self.pending[2:4])[0], 4
                elif n == 127 and len(self.pending) >= 10:
                    n, at = struct.unpack(">Q", self.pending[2:10])[0], 10
                if n < 126 or at > 2:
                    if len(self.pending) >= at + n:
                        frame = (self.pending[0] & 0x0F, self.pending[at:at + n])
                        self.pending = self.pending[at + n:]
                        return frame
            try:
                chunk = self.sock.recv(65536)
            except (socket.timeout, OSError):
                return None
            if not chunk:
                return None
            self.pending += chunk

    def next_message(self):
        """(type, length, to, from, payload) of the next session message, or None."""
        stream = getattr(self, "stream", b"")
        while len(stream) < 7 or len(stream) < 7 + struct.unpack("<H", stream[1:3])[0]:
            frame = self.next_frame()
            if frame is None:
                return None
            if frame[0] == 2:
                stream += frame[1]
        kind, length, to, sender = struct.unpack("<BHHH", stream[:7])
        self.stream = stream[7 + length:]
        return kind, length, to, sender, stream[7:7 + length]

    def close_status(self):
        """The status of the host's close frame once it has closed (None: no close frame)."""
        status = None
        while True:
            frame = self.next_frame()
            if frame is None:
                return status
            if frame[0] == 8 and len(frame[1]) >= 2:
                status = struct.unpack(">H", frame[1][:2])[0]

    def close(self):
        self.sock.close()


def main():
    chat, port, url, foreign_url, profile, report_path = sys.argv[1:7]
    port = int(port)
    problems = []
    programs = {}
    report = {}

    def expect(program, name, text, seconds=20):
        if program.wait_line(lambda line: line == text, seconds) is None:
            problems.append("%s did not show %r" % (name, text))
            return False
        return True

    def you_are(program, name, player):
        line = program.wait_line(lambda text: text.startswith("* you are %s (" % player), 30)
        if line is None:
            problems.append("%s did not take part as %s" % (name, player))
            return 0
        return int(line.split("(")[1].rstrip(")"))

    try:
        host = programs["host"] = Native([chat, "host", str(port), "ann"])
        ann = you_are(host, "the native host", "ann")
        joiner = programs["joiner"] = Native([chat, "join", "127.0.0.1", str(port), "nat"])
        nat = you_are(joiner, "the native joiner", "nat")

        # The page from another origin: its browser is answered 403 and it cannot join.
        foreign = programs["foreign page"] = Page(foreign_url, os.path.join(profile, "foreign"))
        if expect(foreign, "the foreign page", "chat: type your name and press Enter", 30):
            foreign.type("mallory")
            expect(foreign, "the foreign page", "! cannot join 127.0.0.1:%d" % port, 30)
        if any(line.startswith("* you are mallory") for line in foreign.lines):
            problems.append("the page of another origin took part")
        report["foreign upgrades"] = foreign.upgrades
        if "Error during WebSocket handshake: Unexpected response code: 403" not in foreign.upgrades or \
                "status 101" in foreign.upgrades:
            problems.append("the foreign page's upgrades went %r, not refused with 403" % foreign.upgrades)
        pages = []
        for name in ("pia", "quinn"):
            page = programs["page " + name] = Page(url, os.path.join(profile, name))
            if not expect(page, "page " + name, "chat: type your name and press Enter", 30):
                return None
            page.type(name)
            pages.append(page)
        pia = you_are(pages[0], "the first page", "pia")
        quinn = you_are(pages[1], "the second page", "quinn")
        if 0 in (ann, nat, pia, quinn):
            return None
        pia_page, quinn_page = pages
        if "status 101" not in pia_page.upgrades:
            problems.append("the page of the session's address was not upgraded: %r" % pia_page.upgrades)
        report["ids"] = {"ann": ann, "nat": nat, "pia": pia, "quinn": quinn}
        expect(pia_page, "page pia", "* quinn (%d) joined" % quinn)
        expect(pia_page, "page pia", "* nat (%d) joined" % nat)
        expect(host, "the native host", "* quinn (%d) joined" % quinn)

        # Broadcasts both ways between the pages and the native programs.
        pia_page.type("hello from pia")
        for program, name in ((host, "the native host"), (joiner, "the native joiner"), (quinn_page, "page quinn")):
            expect(program, name, "pia: hello from pia")
        joiner.type("hi pages")
        for program, name in ((host, "the native host"), (pia_page, "page pia"), (quinn_page, "page quinn")):
            expect(program, name, "nat: hi pages")
        # Direct messages: host to a page, page to the native joiner.
        host.type("/to %d just for quinn" % quinn)
        expect(quinn_page, "page quinn", "ann: just for quinn")
        quinn_page.type("/to %d private to nat" % nat)
        expect(joiner, "the native joiner", "quinn: private to nat")
        time.sleep(0.5)
        if "ann: just for quinn" in pia_page.lines:
            problems.append("a direct message to quinn reached pia")
        if "quinn: private to nat" in host.lines:
            problems.append("a direct message to nat reached the host")

        # Hostile WebSocket clients.
        hostile = []
        oversized = RawWebSocket(port)
        if not oversized.upgrade().startswith("HTTP/1.1 101 "):
            problems.append("a plain WebSocket client was not upgraded")
        oversized.send_frame(2, b"x" * 20000)
        hostile.append(("an oversized frame", oversized.close_status(), 1009))
        unmasked = RawWebSocket(port)
        unmasked.upgrade()
        unmasked.send_frame(2, b"plain", masked=False)
        hostile.append(("an unmasked frame", unmasked.close_status(), 1002))
        for what, status, wanted in hostile:
            if status != wanted:
                problems.append("%s: the host closed with %r, not %d" % (what, status, wanted))
        endless = RawWebSocket(port)
        endless.sock.sendall(b"GET / HTTP/1.1\r\nX-Pad: " + b"a" * 5000)
        if not endless.head().startswith("HTTP/1.1 431 "):
            problems.append("an upgrade request over 4096 bytes was not refused with 431")
        spoofer = RawWebSocket(port)
        spoofer.upgrade()
        spoofer_id = spoofer.join("spoofer")
        if spoofer_id == 0:
            problems.append("the spoofing client could not join")
        spoofer.send_message(3, nat, pia, b"forged by the spoofer")
        spoofer.send_message(4, 0, quinn)  # a leave in quinn's name
        for client in (oversized, unmasked, endless):
            client.close()

        # The others go on as before.
        pia_page.type("still talking")
        expect(joiner, "the native joiner", "pia: still talking")
        expect(quinn_page, "page quinn", "pia: still talking")
        quinn_page.type("me too")
        expect(host, "the native host", "quinn: me too")
        time.sleep(0.5)
        if any(line.startswith("* mallory") for line in host.lines):
            problems.append("the host saw the foreign page's player")
        if any("forged by the spoofer" in line for line in joiner.lines):
            problems.append("a message in pia's name from another connection reached nat")
        if "* quinn left" in host.lines:
            problems.append("a leave in quinn's name from another connection was taken")
        spoofer.close()

        # A page that quits is seen leaving.
        pia_page.type("/quit")
        expect(pia_page, "page pia", "exit")
        expect(host, "the native host", "* pia left", 30)
        expect(joiner, "the native joiner", "* pia left", 30)

        # A page left for another (its quit hook and leave run as it goes) is
        # seen leaving at once, not when the browser drops its connection.
        left = time.time()
        quinn_page.browser.navigate("about:blank")
        if host.wait_line(lambda line: line == "* quinn left", 10) is None:
            problems.append("the native host did not see quinn leave after the page was left")
        else:
            report["left_after_ms"] = round((time.time() - left) * 1000)
            if time.time() - left > 1.0:
                problems.append("the native host saw quinn leave %d ms after the page was left, not within 1 s"
                                % report["left_after_ms"])
    finally:
        return finish(programs, problems, report, report_path)  # noqa: B012


def finish(programs, problems, report, report_path):
    for name, program in programs.items():
        if isinstance(program, Native):
            program.end()
        else:
            program.browser.close()
            if program.browser.exceptions:
                problems.append("%s threw: %s" % (name, "; ".join(program.browser.exceptions)))
    report["lines"] = {name: program.lines for name, program in programs.items()}
    with open(report_path, "w") as out:
        json.dump(report, out, indent=1)
    for problem in problems:
        print("e2e: " + problem, file=sys.stderr)
    if problems:
        for name, lines in report["lines"].items():
            print("e2e: %s showed:\n%s" % (name, "\n".join("  | " + line for line in lines)), file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
