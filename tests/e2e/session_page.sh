#!/bin/bash
# End to end: pages join a session hosted by a native program. The native
# chat (examples/chat) hosts on 127.0.0.1 and another native chat joins; two
# pages of the chat's web form (examples/chat/web), built with
# scripts/build_html5.sh, join the same port through their browser's
# WebSocket, in headless Chromium in real time, their lines typed through the
# DevTools protocol. Messages go every way; hostile WebSocket clients are
# closed or ignored while the others go on; the page served from another
# origin is refused (tests/e2e/lib/session_page.py).
set -u
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
. "$here/lib/browser.sh"

E2E_SCRATCH=$(mktemp -d)
trap e2e_cleanup EXIT
mkdir -p "$E2E_SCRATCH/home" "$E2E_SCRATCH/data" "$E2E_SCRATCH/tmp" "$E2E_SCRATCH/projects"
cp -R "$repo/examples/chat/web" "$E2E_SCRATCH/projects/chat"
export HOME="$E2E_SCRATCH/home" XDG_DATA_HOME="$E2E_SCRATCH/data" TMPDIR="$E2E_SCRATCH/tmp"
unset EMSDK EM_CONFIG

# The page joins the port its Media folder names.
port=$(e2e_free_port)
project="$E2E_SCRATCH/projects/chat"
printf '127.0.0.1 %s\n' "$port" >"$project/chat.app/Media/session.txt"
bash "$repo/scripts/build_html5.sh" "$project" chat >"$E2E_SCRATCH/build.log" 2>&1 || {
  echo "e2e: build_html5.sh failed for the chat page:" >&2; tail -n 40 "$E2E_SCRATCH/build.log" >&2; exit 1; }
dist="$project/distribute/HTML5"

# The native chat, from the same native build as pyrolan.
build=${ZBX_BUILD_DIR:-$repo/build}
cmake --build "$build/native" --target chat >"$E2E_SCRATCH/chat-build.log" 2>&1 || {
  echo "e2e: the native chat did not build:" >&2; tail -n 40 "$E2E_SCRATCH/chat-build.log" >&2; exit 1; }
chat="$build/native/bin/chat"

e2e_serve "$dist" || exit 1
logs=$(e2e_logs)
mkdir -p "$E2E_SCRATCH/profile"
# The same page from another origin: localhost is the same machine, but not
# the address the page's session goes to, so the host refuses its browser.
python3 "$here/lib/session_page.py" "$chat" "$port" "http://127.0.0.1:$E2E_PORT/chat.html" \
  "http://localhost:$E2E_PORT/chat.html" "$E2E_SCRATCH/profile" "$logs/session_page-report.json" || {
  for log in "$E2E_SCRATCH/profile/"*/chromium.log; do
    echo "e2e: $log:" >&2; grep -v -e dbus -e vaapi "$log" | tail -n 10 >&2
  done
  exit 1; }

echo "session_page: ok (ids: $(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["ids"])' "$logs/session_page-report.json"))"
echo "session_page: chat page $(wc -c <"$dist/chat.html") + $(wc -c <"$dist/chat.js") + $(wc -c <"$dist/chat.wasm") bytes (html, js, wasm)"
