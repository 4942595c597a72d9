#!/usr/bin/env python3
"""Play the frames page (tests/e2e/projects/frames) in headless Chromium, in real time.

usage: game_page.py URL PROFILE_DIR REPORT_JSON

While its 30 frames of 50 ms run, the page must answer evaluations within
100 ms and its output area must already hold the first lines; keys typed
through the DevTools protocol must reach read_key and wait_key with the
console's codes; clear_screen must empty the output area; Ctrl+C must end
the program through its quit hook. Prints what failed and exits 1, or
exits 0; REPORT_JSON keeps the measured answer times and the console lines.
"""
import json
import sys
import time

from devtools import Browser

LATENCY_LIMIT = 0.1
OUTPUT = "(document.getElementById('output') || {}).textContent || ''"


def main():
    url, profile, report_path = sys.argv[1:4]
    browser = Browser(profile)
    problems = []
    report = {"answers_ms": [], "lines": []}

    def expect_line(text, seconds=20):
        if browser.wait_line(lambda line: line == text, seconds) is None:
            problems.append("the page did not log %r" % text)
            return False
        return True

    try:
        browser.open(url)
        if not expect_line("frame 3"):
            return None  # finish reports it
        # While the loop runs: five evaluations, 100 ms apart.
        during = []
        for _ in range(5):
            shown, took = browser.evaluate(OUTPUT)
            ended = any(line == "frame 30" for _, line in browser.lines)
            during.append((shown, took, ended))
            browser.pause(0.1)
        for shown, took, ended in during:
            report["answers_ms"].append(None if took is None else round(took * 1000, 1))
            if took is None:
                problems.append("the page gave no answer while its loop ran")
            elif took > LATENCY_LIMIT:
                problems.append("the page answered after %.0f ms while its loop ran" % (took * 1000))
            if ended:
                problems.append("the loop had ended before the page was asked")
        shown = (during[0][0] or "").splitlines()
        if "frames: start" not in shown or "frame 1" not in shown or "frame 3" not in shown:
            problems.append("the output area lacked the first lines while the loop ran: %r" % shown)
        if "frame 30" in shown or "exit" in shown:
            problems.append("the output area already held the end while the loop ran")

        # Keys: read_key while polling with and without sleeps, then wait_key.
        if expect_line("keys: ready"):
            for key, line in (("a", "read_key: 97"), ("ArrowUp", "read_key: 224 72"), ("\u20ac", "read_key: 128"),
                              ("Z", "wait_key: 90"), ("Enter", "wait_key: 13"), ("F1", "wait_key: 0")):
                browser.press(key)
                if not expect_line(line, 10):
                    break
            expect_line("clear_screen: 0", 10)
            # F1's second code waits for the next read.
            if expect_line("read_key: 59", 10):
                shown = browser.evaluate(OUTPUT)[0] or ""
                if "frame 1" in shown or "before clear" in shown or "read_key: 59" not in shown:
                    problems.append("clear_screen did not empty the output area: %r" % shown)
            browser.press("c", modifiers=2)
            if expect_line("quit hook", 10) and expect_line("exit", 10):
                browser.pause(0.2)
                after = [line for _, line in browser.lines]
                if after.index("quit hook") > after.index("exit"):
                    problems.append("the quit hook ran after the end")
                if any(line.startswith("read_key: 3") for line in after):
                    problems.append("Ctrl+C reached the program as a key instead of ending it")
    finally:
        # Also after a failure above: close the browser and say what went wrong.
        return finish(browser, problems, report, report_path)  # noqa: B012


def finish(browser, problems, report, report_path):
    browser.close()
    report["lines"] = [line for _, line in browser.lines]
    report["exceptions"] = browser.exceptions
    if browser.exceptions:
        problems.append("the page threw: %s" % "; ".join(browser.exceptions))
    with open(report_path, "w") as out:
        json.dump(report, out, indent=1)
    for problem in problems:
        print("e2e: " + problem, file=sys.stderr)
    if problems:
        print("e2e: the page logged:\n" + "\n".join("  | " + line for line in report["lines"]), file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
