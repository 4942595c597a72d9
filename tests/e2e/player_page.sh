#!/bin/bash
# End to end: the page as a player sees it, in headless Chromium at 1000 x 700
# (tests/e2e/lib/player_page.py). The example (examples/hello) fills the
# window with its console, last line in view, no canvas, "exit" in the status
# line; coloured lines show in the console's colours; a null routine's call
# and an abort are named in the status line and the output area; a save file
# and an INI setting in APPDATA come back after a reload and after Chromium
# starts again on the same profile, and a browser that refuses storage still
# runs the program; the page's switch for a canvas gives one. Every page is
# built with scripts/build_html5.sh; the example's screenshot is kept in the
# test logs.
set -u
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
. "$here/lib/browser.sh"

E2E_SCRATCH=$(mktemp -d)
trap e2e_cleanup EXIT
mkdir -p "$E2E_SCRATCH/home" "$E2E_SCRATCH/data" "$E2E_SCRATCH/tmp" "$E2E_SCRATCH/projects" "$E2E_SCRATCH/site"
cp -R "$repo/examples/hello" "$here/projects/colours" "$here/projects/failing" "$here/projects/saves" \
  "$E2E_SCRATCH/projects/"
rm -rf "$E2E_SCRATCH/projects/hello/distribute"
export HOME="$E2E_SCRATCH/home" XDG_DATA_HOME="$E2E_SCRATCH/data" TMPDIR="$E2E_SCRATCH/tmp"
unset EMSDK EM_CONFIG

for name in hello colours failing saves; do
  project="$E2E_SCRATCH/projects/$name"
  bash "$repo/scripts/build_html5.sh" "$project" >"$E2E_SCRATCH/$name-build.log" 2>&1 || {
    echo "e2e: build_html5.sh failed for $name:" >&2; tail -n 40 "$E2E_SCRATCH/$name-build.log" >&2; exit 1; }
  cp "$project/distribute/HTML5/"* "$E2E_SCRATCH/site/"
done

# The template's switch: the same page asking for a canvas.
sed 's/<meta name="zembrix-canvas" content="off">/<meta name="zembrix-canvas" content="on">/' \
  "$E2E_SCRATCH/site/hello.html" >"$E2E_SCRATCH/site/hello-canvas.html"
grep -q 'content="on"' "$E2E_SCRATCH/site/hello-canvas.html" || { echo "e2e: the page has no canvas switch" >&2; exit 1; }

e2e_serve "$E2E_SCRATCH/site" || exit 1
logs=$(e2e_logs)
picture="$logs/player_page-example.png"
rm -f "$picture"
python3 "$here/lib/player_page.py" "http://127.0.0.1:$E2E_PORT" "$E2E_SCRATCH/profiles" \
  "$logs/player_page-report.json" "$picture" || {
  for log in "$E2E_SCRATCH/profiles/"*/chromium.log; do
    echo "e2e: $log:" >&2; grep -v -e dbus -e vaapi "$log" | tail -n 10 >&2
  done
  exit 1; }

site="$E2E_SCRATCH/site"
echo "screenshot: $picture"
echo "player_page: ok"
echo "player_page: hello page $(wc -c <"$site/hello.html") + $(wc -c <"$site/hello.js") + $(wc -c <"$site/hello.wasm") bytes (html, js, wasm)"
