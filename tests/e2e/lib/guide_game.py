#!/usr/bin/env python3
"""Play the guide's game (docs/html5_guide.md, Dragon) in headless Chromium, in real time.

usage: guide_game.py URL PROFILE_DIR

While its loop runs the page must answer five evaluations, each within
100 ms, and its output area must already hold the story; a key typed on the
page must reach the program ("The dragon wakes: z"), and Esc must end the
loop before its ten seconds ("The dragon flies away.", then "exit"). Prints
the answer times; prints what failed and exits 1.
"""
import sys

from devtools import Browser

LATENCY_LIMIT = 0.1
OUTPUT = "(document.getElementById('output') || {}).textContent || ''"
ASLEEP = "The dragon sleeps. Type a key to wake it (Esc ends the game)."


def main():
    url, profile = sys.argv[1:3]
    browser = Browser(profile)
    problems = []
    answers = []

    def expect_line(text, seconds=20):
        if browser.wait_line(lambda line: line == text, seconds) is None:
            problems.append("the page did not log %r" % text)
            return False
        return True

    try:
        browser.open(url)
        if expect_line(ASLEEP, 60):
            for _ in range(5):
                shown, took = browser.evaluate(OUTPUT)
                answers.append(None if took is None else round(took * 1000, 1))
                if took is None or took > LATENCY_LIMIT:
                    problems.append("the page answered in %s ms while the loop ran" % answers[-1])
                if "A dragon wakes up." not in (shown or "").splitlines():
                    problems.append("the output area lacked the story while the loop ran: %r" % shown)
                browser.pause(0.1)
            if any(line in ("The dragon sleeps on.", "exit") for _, line in browser.lines):
                problems.append("the loop had ended before the page was asked")
            browser.press("z")
            if expect_line("The dragon wakes: z", 5):
                browser.press("Escape")
                expect_line("The dragon flies away.", 5) and expect_line("Told on: HTML5", 5) and expect_line(
                    "exit", 5)
    finally:
        browser.close()
    if browser.exceptions:
        problems.append("the page threw: %s" % "; ".join(browser.exceptions))
    for problem in problems:
        print("guide_game: " + problem, file=sys.stderr)
    if problems:
        print("guide_game: the page logged:\n" + "\n".join("  | " + line for _, line in browser.lines),
              file=sys.stderr)
        return 1
    print("answers while the loop ran, ms: %s" % answers)
    return 0


if __name__ == "__main__":
    sys.exit(main())
