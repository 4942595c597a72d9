#!/bin/bash
# End to end: a Zembrix program with a game's loop, built with
# scripts/build_html5.sh, in headless Chromium in real time (DevTools
# protocol). While its 30 frames run the page answers within 100 ms and shows
# the first lines; keys typed on the page reach read_key and wait_key with the
# console's codes; clear_screen empties the output area; Ctrl+C ends the
# program through its quit hook. A program linked without Asyncify still runs
# to its end, and the console says the page will not stay responsive. A
# program's socket waits let the browser open a WebSocket (to a server on
# 127.0.0.1 that completes the connect after a second) and deliver its answer.
set -u
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
. "$here/lib/browser.sh"

E2E_SCRATCH=$(mktemp -d)
echo_pid=""
trap '[ -n "$echo_pid" ] && kill "$echo_pid" 2>/dev/null; e2e_cleanup' EXIT
mkdir -p "$E2E_SCRATCH/home" "$E2E_SCRATCH/data" "$E2E_SCRATCH/tmp" "$E2E_SCRATCH/projects"
cp -R "$here/projects/frames" "$here/projects/held" "$here/projects/echo" "$E2E_SCRATCH/projects/"
export HOME="$E2E_SCRATCH/home" XDG_DATA_HOME="$E2E_SCRATCH/data" TMPDIR="$E2E_SCRATCH/tmp"
unset EMSDK EM_CONFIG

project="$E2E_SCRATCH/projects/frames"
bash "$repo/scripts/build_html5.sh" "$project" >"$E2E_SCRATCH/build.log" 2>&1 || {
  echo "e2e: build_html5.sh failed:" >&2; tail -n 40 "$E2E_SCRATCH/build.log" >&2; exit 1; }
dist="$project/distribute/HTML5"

# The same runtime, linked without Asyncify (only the flags build_html5.sh adds are missing).
build=${ZBX_BUILD_DIR:-$repo/build}
install="$build/web/install"
held="$E2E_SCRATCH/projects/held/held.app"
[ -z "${NODE_PATH:-}" ] && [ -d /usr/share/nodejs ] && export NODE_PATH=/usr/share/nodejs
(cd "$held" && EM_CONFIG="$repo/app/templates/posix/emscripten.conf" em++ -O2 -std=c++17 -sMINIFY_HTML=0 \
  -I"$install/include" --shell-file "$install/share/zbx/zembrix_page.html" -o "$dist/held.html" main.cpp \
  "$install/$(sed -n 's/^library=//p' "$install/share/zbx/html5_flags.txt")") >"$E2E_SCRATCH/held.log" 2>&1 || {
  echo "e2e: the page without Asyncify did not link:" >&2; tail -n 40 "$E2E_SCRATCH/held.log" >&2; exit 1; }

# The socket program learns the echo server's port from its Media folder.
echo_project="$E2E_SCRATCH/projects/echo"
port_file="$echo_project/echo.app/Media/port.txt"
rm -f "$port_file"
python3 "$here/lib/websocket_echo.py" "$port_file" 1 &
echo_pid=$!
for _ in $(seq 1 50); do [ -s "$port_file" ] && break; sleep 0.1; done
[ -s "$port_file" ] || { echo "e2e: the WebSocket server did not start" >&2; exit 1; }
bash "$repo/scripts/build_html5.sh" "$echo_project" >"$E2E_SCRATCH/echo-build.log" 2>&1 || {
  echo "e2e: build_html5.sh failed for the socket program:" >&2; tail -n 40 "$E2E_SCRATCH/echo-build.log" >&2; exit 1; }
cp "$echo_project/distribute/HTML5/"echo.* "$dist/"

e2e_serve "$dist" || exit 1
logs=$(e2e_logs)
mkdir -p "$E2E_SCRATCH/profile"
python3 "$here/lib/game_page.py" "http://127.0.0.1:$E2E_PORT/frames.html" "$E2E_SCRATCH/profile" \
  "$logs/game_page-report.json" || {
  echo "e2e: chromium's log:" >&2; grep -v -e dbus -e vaapi "$E2E_SCRATCH/profile/chromium.log" | tail -n 20 >&2
  exit 1; }

console="$E2E_SCRATCH/held-console.txt"
e2e_console "http://127.0.0.1:$E2E_PORT/held.html" "$console" || exit 1
e2e_expect_line "$console" "held: start" || exit 1
e2e_expect_line "$console" "wait_key: 0" || exit 1
warnings=$(grep -c 'linked without -sASYNCIFY.*the page will not stay responsive' "$console")
[ "$warnings" = 1 ] || { echo "e2e: the page without Asyncify warned $warnings times, not once" >&2; cat "$console" >&2; exit 1; }

console="$E2E_SCRATCH/echo-console.txt"
e2e_console "http://127.0.0.1:$E2E_PORT/echo.html" "$console" || exit 1
e2e_expect_line "$console" "connect: ok" || exit 1
e2e_expect_line "$console" "send: 18" || exit 1
e2e_expect_line "$console" "answer: PING FROM THE PAGE" || exit 1

echo "game_page: ok (answers while the loop ran, ms: $(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["answers_ms"])' "$logs/game_page-report.json"))"
echo "game_page: frames page $(wc -c <"$dist/frames.html") + $(wc -c <"$dist/frames.js") + $(wc -c <"$dist/frames.wasm") bytes (html, js, wasm); without Asyncify $(wc -c <"$dist/held.html") + $(wc -c <"$dist/held.js") + $(wc -c <"$dist/held.wasm")"
