#!/bin/bash
# Serve a project's page on this machine and open it in the browser:
#   bash serve_html5.sh PROJECT_FOLDER [NAME] [--watch] [--no-browser]
# The project's distribute/HTML5 folder is served on 127.0.0.1 at a free
# port; the address is printed. Without a page yet, build_html5.sh makes it.
# --watch builds again when a source or a Media file of NAME.app changes, and
# the open page reloads itself. Needs Python 3. Ctrl+C ends it.
kit=$(cd "$(dirname "$0")" && pwd)
command -v python3 >/dev/null 2>&1 || { echo "serve_html5: Python 3 serves the page; install it (Debian, Ubuntu: sudo apt-get install python3)" >&2; exit 1; }
exec python3 "$kit/bin/serve_html5.py" --builder "$kit/build_html5.sh" "$@"
