#!/bin/bash
# Serve a project's page on this machine and open it in the browser:
#   bash scripts/serve_html5.sh PROJECT_FOLDER [NAME] [--watch] [--no-browser]
# As the kit's serve_html5.sh, with scripts/build_html5.sh as the build:
# distribute/HTML5 served on 127.0.0.1 at a free port, the address printed;
# --watch builds again when a source or a Media file of NAME.app changes, and
# the open page reloads itself. Ctrl+C ends it.
repo=$(cd "$(dirname "$0")/.." && pwd)
exec python3 "$repo/kit/serve_html5.py" --builder "$repo/scripts/build_html5.sh" "$@"
