#!/usr/bin/env python3
"""A page on an HTTPS site joins a native session through a TLS proxy, in real time.

usage: session_tls_proxy.py CHAT_PROGRAM PORT SITE OTHER_SITE SPKI PROFILE_DIR REPORT_JSON

nginx serves the chat's web form over https:// at SITE (https://NAME:PORT)
and OTHER_SITE (another name on the same server) and forwards /session to
the native chat host on 127.0.0.1:PORT, which allows SITE's origin alone.
Headless Chromium maps both names to 127.0.0.1 and accepts the test's
certificate (SPKI: the base64 SHA-256 of its public key). The page with the
session-url setting (chat.html) joins and talks both ways with a native
joiner; the same page without the setting (plain.html) says in its status
line why it cannot join; the page from OTHER_SITE is refused with 403.
Prints what failed and exits 1, or exits 0; REPORT_JSON keeps every
program's lines.
"""
import os
import sys
import time

from session_page import Native, Page, finish


def main():
    chat, port, site, other_site, spki, profile, report_path = sys.argv[1:8]
    names = [s.split("//")[1].split(":")[0] for s in (site, other_site)]
    flags = ["--host-resolver-rules=" + ", ".join("MAP %s 127.0.0.1" % n for n in names),
             "--ignore-certificate-errors-spki-list=" + spki]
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

    def page(key, url, name):
        program = programs[key] = Page(url, os.path.join(profile, key.replace(" ", "_")), flags)
        if not expect(program, key, "chat: type your name and press Enter", 30):
            return None
        program.type(name)
        return program

    def status_line(program):
        value, _ = program.browser.evaluate("document.getElementById('status').textContent")
        return value or ""

    try:
        host = programs["host"] = Native([chat, "host", port, "ann", "--allow-origin", site])
        ann = you_are(host, "the native host", "ann")
        joiner = programs["joiner"] = Native([chat, "join", "127.0.0.1", port, "nat"])
        nat = you_are(joiner, "the native joiner", "nat")

        # The page with the setting joins through the proxy and talks both ways.
        pia_page = page("page pia", site + "/chat.html", "pia")
        if pia_page is None or 0 in (ann, nat):
            return None
        pia = you_are(pia_page, "the https page", "pia")
        if pia == 0:
            return None
        report["ids"] = {"ann": ann, "nat": nat, "pia": pia}
        report["pia upgrades"] = pia_page.upgrades
        if "status 101" not in pia_page.upgrades:
            problems.append("the https page was not upgraded through the proxy: %r" % pia_page.upgrades)
        expect(pia_page, "page pia", "* nat (%d) joined" % nat)
        expect(host, "the native host", "* pia (%d) joined" % pia)
        pia_page.type("hello over tls")
        expect(joiner, "the native joiner", "pia: hello over tls")
        expect(host, "the native host", "pia: hello over tls")
        joiner.type("hi secure page")
        expect(pia_page, "page pia", "nat: hi secure page")
        joiner.type("/to %d just for pia" % pia)
        expect(pia_page, "page pia", "nat: just for pia")
        pia_page.type("/to %d back to nat" % nat)
        expect(joiner, "the native joiner", "pia: back to nat")

        # The same page without the setting: the browser refuses ws:// from https://, the status line says so.
        plain = page("page without the setting", site + "/plain.html", "quinn")
        if plain is not None:
            plain.wait_line(lambda line: line.startswith("! cannot join"), 30)
            status = status_line(plain)
            report["plain status"] = status
            if "served over https://" not in status or "zembrix-session-url" not in status:
                problems.append("the page without the setting says %r in its status line" % status)
            if any(line.startswith("* you are quinn") for line in plain.lines):
                problems.append("the page without the setting took part")

        # A page of another origin through the same proxy: 403.
        other = page("page of another origin", other_site + "/chat.html", "mallory")
        if other is not None:
            expect(other, "the page of another origin", "! cannot join zembrix.test:%s" % port, 30)
            report["other upgrades"] = other.upgrades
            if "Error during WebSocket handshake: Unexpected response code: 403" not in other.upgrades or \
                    "status 101" in other.upgrades:
                problems.append("the other origin's upgrades went %r, not refused with 403" % other.upgrades)

        time.sleep(0.5)
        for line in host.lines:
            if line.startswith("* quinn") or line.startswith("* mallory"):
                problems.append("the host saw a page that must not join: %r" % line)
        pia_page.type("/quit")
        expect(pia_page, "page pia", "exit")
        expect(host, "the native host", "* pia left", 30)
    finally:
        return finish(programs, problems, report, report_path)  # noqa: B012


if __name__ == "__main__":
    sys.exit(main())
