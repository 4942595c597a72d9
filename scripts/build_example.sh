#!/bin/bash
# The main job: build the example project's HTML5 version with pyrolan, the
# way a user builds their own (scripts/build_html5.sh does the work: it
# installs what is missing, builds pyrolan and the web runtime once, runs
# pyrolan and says where the page is and how to serve it).
#
# Environment (all optional):
#   ZBX_EXAMPLE_DIR  the project folder (default: examples/hello); it holds <name>.app
#   ZBX_EXAMPLE_NAME the project name (default: the folder's name)
#   ZBX_BUILD_DIR    where the two builds go (default: build/, as build/native and build/web)
set -eu

repo=$(cd "$(dirname "$0")/.." && pwd)
project=${ZBX_EXAMPLE_DIR:-$repo/examples/hello}
exec bash "$repo/scripts/build_html5.sh" "$project" ${ZBX_EXAMPLE_NAME:+"$ZBX_EXAMPLE_NAME"}
