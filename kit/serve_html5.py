#!/usr/bin/env python3
"""Serve a Zembrix project's page on this machine and open it in the browser.

usage: serve_html5.py --builder BUILD_COMMAND PROJECT_FOLDER [NAME] [--watch] [--no-browser]

The project's distribute/HTML5 folder is served on 127.0.0.1 at a free port
(nothing outside this machine can reach it); the address is printed and
opened in the default browser when there is one. Without a page yet, the
build command (build_html5.sh or build_html5.bat) makes it first.

--watch: a change to a source of NAME.app (.cpp, .h, .hpp, .cc, .inl) or to a
file of its Media folder builds the page again; an open page reloads itself
once the new one is there. A failed build keeps the previous page.
--no-browser: print the address only.
Ctrl+C ends it.
"""
import functools
import http.server
import os
import subprocess
import sys
import threading
import time
import webbrowser

SOURCE_ENDINGS = (".cpp", ".h", ".hpp", ".cc", ".inl")
POLL_SECONDS = 0.5
BUILD_PATH = "/__zbx_build"

# Added to every page in watch mode: asks for the build number and reloads
# when it changed.
RELOADER = b"""<script>(function () {
  var seen = null;
  function ask() {
    fetch("%s", {cache: "no-store"}).then(function (r) { return r.text(); }).then(function (n) {
      if (seen === null) seen = n; else if (n !== seen) location.reload();
    }).catch(function () {}).then(function () { setTimeout(ask, 500); });
  }
  ask();
})();</script>
""" % BUILD_PATH.encode()


def usage(message):
    sys.stderr.write("serve_html5: %s\n" % message)
    sys.stderr.write(__doc__.split("\n\n")[1] + "\n")
    sys.exit(2)


def parse(argv):
    options = {"watch": False, "browser": True, "builder": None}
    rest = []
    args = list(argv)
    while args:
        arg = args.pop(0)
        if arg == "--watch":
            options["watch"] = True
        elif arg == "--no-browser":
            options["browser"] = False
        elif arg == "--builder" and args:
            options["builder"] = args.pop(0)
        elif arg in ("-h", "--help"):
            print(__doc__.split("\n\n")[1])
            sys.exit(0)
        elif arg.startswith("--"):
            usage("unknown option %s" % arg)
        else:
            rest.append(arg)
    if not 1 <= len(rest) <= 2 or not options["builder"]:
        usage("PROJECT_FOLDER [NAME] expected")
    project = os.path.abspath(rest[0])
    if not os.path.isdir(project):
        sys.stderr.write("serve_html5: no such project folder: %s\n" % rest[0])
        sys.exit(1)
    name = rest[1] if len(rest) == 2 else os.path.basename(project.rstrip(os.sep))
    return options, project, name


def build(builder, project, name):
    command = [builder, project, name]
    if builder.endswith(".sh"):
        command = ["bash"] + command
    print("== building %s" % name, flush=True)
    return subprocess.call(command, stdin=subprocess.DEVNULL) == 0


def snapshot(app):
    """The sources and Media files of the .app folder with their times and sizes."""
    seen = {}
    for folder, subfolders, files in os.walk(app):
        in_media = os.path.relpath(folder, app).split(os.sep)[0] == "Media"
        for file in files:
            if in_media or file.lower().endswith(SOURCE_ENDINGS):
                path = os.path.join(folder, file)
                try:
                    info = os.stat(path)
                except OSError:
                    continue
                seen[path] = (info.st_mtime_ns, info.st_size)
    return seen


class Handler(http.server.SimpleHTTPRequestHandler):
    """Serves the folder; never cached, so a reload gets the new build."""

    state = None

    def end_headers(self):
        self.send_header("Cache-Control", "no-store")
        super().end_headers()

    def log_message(self, *args):
        pass

    def do_GET(self):
        state = self.state
        if state["watch"] and self.path.split("?")[0] == BUILD_PATH:
            return self.send_text(str(state["build"]).encode(), "text/plain")
        if state["watch"] and self.path.split("?")[0].lower().endswith(".html"):
            path = self.translate_path(self.path.split("?")[0])
            try:
                with open(path, "rb") as page:
                    body = page.read()
            except OSError:
                return super().do_GET()
            at = body.lower().rfind(b"</body>")
            body = body[:at] + RELOADER + body[at:] if at >= 0 else body + RELOADER
            return self.send_text(body, "text/html")
        return super().do_GET()

    def send_text(self, body, kind):
        self.send_response(200)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)


def watch(state, builder, project, name):
    app = os.path.join(project, name + ".app")
    before = snapshot(app)
    while True:
        time.sleep(POLL_SECONDS)
        now = snapshot(app)
        if now == before:
            continue
        time.sleep(POLL_SECONDS)  # an editor may write in more than one step
        before = snapshot(app)
        if build(builder, project, name):
            state["build"] += 1
            print("== rebuilt: the open page reloads itself", flush=True)
        else:
            print("== the build failed: the previous page stays", flush=True)


def main():
    options, project, name = parse(sys.argv[1:])
    dist = os.path.join(project, "distribute", "HTML5")
    page = os.path.join(dist, name + ".html")
    if not os.path.isfile(page):
        print("== no page yet: %s" % page, flush=True)
        if not build(options["builder"], project, name):
            sys.exit(1)
    state = {"watch": options["watch"], "build": 0}
    Handler.state = state
    handler = functools.partial(Handler, directory=dist)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    url = "http://127.0.0.1:%d/%s.html" % (server.server_address[1], name)
    print("== serving %s on this machine only: %s" % (dist, url), flush=True)
    if options["watch"]:
        print("== watching %s for changes" % os.path.join(project, name + ".app"), flush=True)
        threading.Thread(target=watch, args=(state, options["builder"], project, name), daemon=True).start()
    print("Ctrl+C ends it.", flush=True)
    if options["browser"]:
        try:
            webbrowser.open(url)
        except Exception:  # no browser: the address is printed
            pass
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()


if __name__ == "__main__":
    main()
