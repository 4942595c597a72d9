#!/usr/bin/env python3
"""The page as a player sees it, in headless Chromium at 1000 x 700, in real time.

usage: player_page.py BASE_URL WORK_DIR REPORT_JSON PICTURE_PNG

BASE_URL serves hello.html (examples/hello), colours.html, failing.html and
saves.html (tests/e2e/projects). Checks:
- the example page: no canvas, the output area inside the window with its
  last line ("exit") in view, the status line "exit"; PICTURE_PNG is its
  screenshot;
- colours: each coloured line in the console's colours (computed styles of
  the output area's text), numbers above 15 as white on black, a line whose
  start was printed before a colour change; console_size is the page's size
  in cells; clear_screen keeps the colours set before it; the page left for
  another while the program waits for a key runs the quit hook and ends;
- failing?null and failing?abort: the status line and the output area name
  the error;
- saves: a save file and an INI setting in APPDATA come back after a reload
  in the same profile and after Chromium starts again on that profile; a
  browser that refuses storage still runs the program and says once why the
  saves will not last.
Prints what failed and exits 1, or exits 0; REPORT_JSON keeps what was seen.
"""
import json
import os
import re
import sys
import time

from devtools import Browser

WIDTH, HEIGHT = 1000, 700

# The page's state: its status, canvas, output area, and where its last line is.
STATE = r"""(function () {
  var out = document.getElementById('output');
  var status = document.getElementById('status');
  var state = { status: status ? status.textContent : null, canvases: document.querySelectorAll('canvas').length,
                output: out ? out.textContent : null, window: [innerWidth, innerHeight] };
  if (out) {
    var box = out.getBoundingClientRect();
    state.area = [box.left, box.top, box.right, box.bottom];
    var lines = out.children, last = lines.length ? lines[lines.length - 1] : null;
    if (last) {
      var range = document.createRange();
      range.selectNodeContents(last);
      var rect = range.getClientRects()[0];
      state.last = { text: last.textContent, rect: rect ? [rect.left, rect.top, rect.right, rect.bottom] : null };
    }
  }
  return state;
})()"""

# The computed colours of the innermost element holding each line's text.
STYLES = r"""(function () {
  var found = {};
  var spans = document.querySelectorAll('#output span');
  for (var i = 0; i < spans.length; ++i) {
    var span = spans[i];
    if (span.children.length) continue;
    var style = getComputedStyle(span);
    found[span.textContent.replace(/\n$/, '')] = [style.color, style.backgroundColor];
  }
  var out = getComputedStyle(document.getElementById('output'));
  found['(output area)'] = [out.color, out.backgroundColor];
  var size = Module.zbxConsoleSize();
  found['(size)'] = size;
  return found;
})()"""

SAVES_IDLE = "!!(Module.zbxSaves && !Module.zbxSaves.busy && !Module.zbxSaves.again && Module.zbxSaves.written > 0)"


class Run:
    def __init__(self, base, work):
        self.base, self.work = base, work
        self.problems = []
        self.report = {}

    def fail(self, text):
        self.problems.append(text)

    def browser(self, name):
        profile = os.path.join(self.work, name)
        os.makedirs(profile, exist_ok=True)
        return Browser(profile)

    def expect_line(self, browser, text, seconds=20):
        if browser.wait_line(lambda line: line == text, seconds) is None:
            self.fail("the page did not log %r; it logged %r" % (text, [l for _, l in browser.lines]))
            return False
        return True

    def state(self, browser):
        value, _ = browser.evaluate(STATE)
        return value or {}

    def in_view(self, state, what):
        area, last = state.get("area"), (state.get("last") or {}).get("rect")
        if not area or not last:
            self.fail("%s: no output area or no line in it: %r" % (what, state))
            return
        if area[3] > HEIGHT + 0.5 or area[2] > WIDTH + 0.5:
            self.fail("%s: the output area reaches past the %d x %d window: %r" % (what, WIDTH, HEIGHT, area))
        if last[1] < area[1] - 0.5 or last[3] > area[3] + 0.5:
            self.fail("%s: its last line %r is not in view (line %r, area %r)"
                      % (what, state["last"]["text"], last, area))

    def example(self, picture):
        browser = self.browser("example")
        try:
            browser.open(self.base + "/hello.html", WIDTH, HEIGHT)
            if not self.expect_line(browser, "exit"):
                return
            browser.pause(0.3)  # the scroll follows once per frame
            state = self.state(browser)
            self.report["example"] = state
            if state.get("canvases") != 0:
                self.fail("the example page has %r canvas elements" % state.get("canvases"))
            if state.get("window") != [WIDTH, HEIGHT]:
                self.fail("the window is %r, not %d x %d" % (state.get("window"), WIDTH, HEIGHT))
            if (state.get("last") or {}).get("text") != "exit\n":
                self.fail("the example's last line is %r, not exit" % (state.get("last") or {}).get("text"))
            self.in_view(state, "the example page")
            if state.get("status") != "exit":
                self.fail("the status line says %r after the end, not exit" % state.get("status"))
            if not browser.screenshot(picture):
                self.fail("no screenshot of the example page")
        finally:
            browser.close()

    def canvas(self):
        browser = self.browser("canvas")
        try:
            browser.open(self.base + "/hello-canvas.html", WIDTH, HEIGHT)
            if not self.expect_line(browser, "exit"):
                return
            browser.pause(0.3)
            state = self.state(browser)
            size, _ = browser.evaluate("(function () { var c = document.querySelector('canvas');"
                                       " return c ? [c.id, c.width, c.height, Module.canvas === c] : null; })()")
            self.report["canvas"] = [state, size]
            if size != ["canvas", 640, 480, True]:
                self.fail("the page that asks for a canvas has %r, not the 640 x 480 canvas" % size)
            self.in_view(state, "the page with a canvas")
        finally:
            browser.close()

    def colours(self):
        browser = self.browser("colours")
        try:
            browser.open(self.base + "/colours.html", WIDTH, HEIGHT)
            if not self.expect_line(browser, "colours: ready"):
                return
            browser.pause(0.3)
            styles, _ = browser.evaluate(STYLES)
            styles = styles or {}
            self.report["colours"] = styles
            wanted = {
                "red on black": ["rgb(255, 0, 0)", "rgb(0, 0, 0)"],
                "yellow on blue": ["rgb(255, 255, 0)", "rgb(0, 0, 128)"],
                "above 15: white on black": ["rgb(255, 255, 255)", "rgb(0, 0, 0)"],
                "grey then ": ["rgb(192, 192, 192)", "rgb(0, 0, 0)"],
                "green": ["rgb(0, 255, 0)", "rgb(0, 0, 0)"],
            }
            for text, colours in wanted.items():
                if styles.get(text) != colours:
                    self.fail("%r shows in %r, not %r" % (text, styles.get(text), colours))
            if "grey then green" not in [line for _, line in browser.lines]:
                self.fail("the console lacks the whole line 'grey then green'")
            size = styles.get("(size)")
            said = "console: %d x %d" % tuple(size) if size else None
            if not size or said not in [line for _, line in browser.lines] or size == [80, 25]:
                self.fail("console_size is not the page's size %r: %r" % (size, [l for _, l in browser.lines]))
            state = self.state(browser)
            self.in_view(state, "the colours page")
            browser.press("Enter")
            if not self.expect_line(browser, "after clear", 10):
                return
            browser.pause(0.3)
            styles, _ = browser.evaluate(STYLES)
            area = (styles or {}).get("(output area)")
            if area != ["rgb(255, 255, 255)", "rgb(128, 0, 0)"]:
                self.fail("after clear_screen the output area shows %r, not white on red" % area)
            shown = self.state(browser).get("output") or ""
            if "red on black" in shown or "after clear" not in shown:
                self.fail("clear_screen did not empty the output area: %r" % shown)
            # Left while it waits for a key: its end runs as the page goes. What a
            # page logs while it unloads reaches Chromium's own log, not DevTools.
            browser.navigate("about:blank")
            browser.pause(1.0)
            log = os.path.join(self.work, "colours", "chromium.log")
            logged = re.findall(r'INFO:CONSOLE[^"]*"(.*)", source: ', open(log, errors="replace").read())
            after = logged[logged.index("after clear") + 1:] if "after clear" in logged else []
            self.report["colours left"] = after
            if after[:2] != ["quit hook", "exit"]:
                self.fail("the page left while it waited did not end through its quit hook: %r" % after)
        finally:
            browser.close()

    def failing(self, kind, names):
        browser = self.browser("failing-" + kind)
        try:
            browser.open(self.base + "/failing.html?" + kind, WIDTH, HEIGHT)
            deadline = time.time() + 20
            state = {}
            while time.time() < deadline:
                state = self.state(browser)
                if "stopped with an error" in (state.get("status") or ""):
                    break
                browser.pause(0.1)
            self.report["failing " + kind] = state
            status, output = state.get("status") or "", state.get("output") or ""
            if "stopped with an error" not in status or not all(name in status for name in names):
                self.fail("%s: the status line says %r, not the error %r" % (kind, status, names))
            if "The program stopped with an error" not in output or not all(name in output for name in names):
                self.fail("%s: the output area does not name the error %r: %r" % (kind, names, output))
            if "exit" in status:
                self.fail("%s: the status line says the program ended normally: %r" % (kind, status))
        finally:
            browser.close()

    def refused(self):
        browser = self.browser("refused")
        try:
            browser.open(self.base + "/saves.html", WIDTH, HEIGHT, before=REFUSE_STORAGE)
            for line in ("ini runs: 0", "save file: none", "saved run 1", "exit"):
                if not self.expect_line(browser, line):
                    return
            browser.pause(0.3)
            said = [line for _, line in browser.lines if line.startswith("Zembrix: the browser refused its storage")]
            self.report["refused"] = [line for _, line in browser.lines]
            if len(said) != 1 or "lasts only until the page is closed" not in said[0]:
                self.fail("a page refused its storage said %r on the console, not once why saves do not last" % said)
            if self.state(browser).get("status") != "exit":
                self.fail("a page refused its storage did not run to its end")
        finally:
            browser.close()

    def saves_run(self, browser, reload, runs_before, saved_before, what):
        browser.lines.clear()
        if reload:
            browser.answer(browser.send("Page.reload", {"ignoreCache": True}))
        ok = (self.expect_line(browser, "ini runs: %d" % runs_before)
              and self.expect_line(browser, "save file: " + saved_before)
              and self.expect_line(browser, "exit"))
        self.report["saves " + what] = [line for _, line in browser.lines]
        if not ok:
            self.fail("saves: %s did not read back what the run before saved" % what)
            return False
        deadline = time.time() + 10
        while time.time() < deadline:  # the INI file is written at the end: its write-back follows
            idle, _ = browser.evaluate(SAVES_IDLE)
            if idle:
                break
            browser.pause(0.05)
        else:
            self.fail("saves: %s: the saved folders were not written back within 10 s" % what)
            return False
        if any("lasts only until the page is closed" in line for _, line in browser.lines):
            self.fail("saves: %s: the page says it keeps nothing" % what)
        return True

    def saves(self):
        browser = self.browser("saves")
        try:
            browser.open(self.base + "/saves.html", WIDTH, HEIGHT)
            if not self.saves_run(browser, False, 0, "none", "the first run"):
                return
            if not self.saves_run(browser, True, 1, "level 1", "the reloaded page"):
                return
        finally:
            browser.close()
        # The profile is free once Chromium has let go of it; a start before that
        # would only hand its address to the closing one.
        lock = os.path.join(self.work, "saves", "SingletonLock")
        deadline = time.time() + 15
        while os.path.lexists(lock) and time.time() < deadline:
            time.sleep(0.1)
        browser = self.browser("saves")  # Chromium again, on the same profile
        try:
            browser.open(self.base + "/saves.html", WIDTH, HEIGHT)
            self.saves_run(browser, False, 2, "level 2", "the page in a new Chromium")
        finally:
            browser.close()


# A browser that refuses the page its storage, as a private window or a strict setting may.
REFUSE_STORAGE = ("IDBFactory.prototype.open = function () {"
                  " throw new DOMException('The user denied permission to access the database.', 'SecurityError'); };")


def main():
    base, work, report_path, picture = sys.argv[1:5]
    run = Run(base, work)
    run.example(picture)
    run.canvas()
    run.colours()
    run.failing("null", ["null routine", "null function"])
    run.failing("abort", ["abort"])
    run.saves()
    run.refused()
    with open(report_path, "w") as out:
        json.dump(run.report, out, indent=1)
    for problem in run.problems:
        print("e2e: " + problem, file=sys.stderr)
    return 1 if run.problems else 0


if __name__ == "__main__":
    sys.exit(main())
