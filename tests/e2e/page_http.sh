#!/bin/bash
# End to end: a Zembrix program built with scripts/build_html5.sh downloads
# from its page's own origin in headless Chromium (DevTools protocol): a text,
# its first five bytes, the same with the empty host (the page's own), a file
# it reads back from the runtime's file system, and a 404 page, stored like
# any body. Asked for another origin (a second server on 127.0.0.1 at
# another port), the download fails with 10013 and the browser's reason, and
# no request reaches that server. The page's output area shows every line.
set -u
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
. "$here/lib/browser.sh"

E2E_SCRATCH=$(mktemp -d)
other_pid=""
trap '[ -n "$other_pid" ] && kill "$other_pid" 2>/dev/null; e2e_cleanup' EXIT
mkdir -p "$E2E_SCRATCH/home" "$E2E_SCRATCH/data" "$E2E_SCRATCH/tmp" "$E2E_SCRATCH/projects" "$E2E_SCRATCH/other"
cp -R "$here/projects/download" "$E2E_SCRATCH/projects/"
export HOME="$E2E_SCRATCH/home" XDG_DATA_HOME="$E2E_SCRATCH/data" TMPDIR="$E2E_SCRATCH/tmp"
unset EMSDK EM_CONFIG

# Both servers first: the program learns their ports from its Media folder.
project="$E2E_SCRATCH/projects/download"
dist="$project/distribute/HTML5"
mkdir -p "$dist"
e2e_serve "$dist" || exit 1
other_port=$(e2e_free_port)
printf 'a text of another origin\n' >"$E2E_SCRATCH/other/greeting.txt"
python3 -m http.server "$other_port" --bind 127.0.0.1 --directory "$E2E_SCRATCH/other" \
  >"$E2E_SCRATCH/other.log" 2>&1 &
other_pid=$!
for _ in $(seq 1 50); do
  python3 -c "import socket; socket.create_connection(('127.0.0.1', $other_port), 0.2)" 2>/dev/null && break
  sleep 0.1
done
printf '%s\n%s\n' "$E2E_PORT" "$other_port" >"$project/download.app/Media/ports.txt"

bash "$repo/scripts/build_html5.sh" "$project" >"$E2E_SCRATCH/build.log" 2>&1 || {
  echo "e2e: build_html5.sh failed:" >&2; tail -n 40 "$E2E_SCRATCH/build.log" >&2; exit 1; }
printf "hello from the page's own origin" >"$dist/greeting.txt"
printf 'level one\r\nlevel two\r\nlevel three\r\n' >"$dist/level.txt"

console="$E2E_SCRATCH/console.txt"
e2e_console "http://127.0.0.1:$E2E_PORT/download.html" "$console" --page-state "$E2E_SCRATCH/page.json" || exit 1
e2e_expect_page "$E2E_SCRATCH/page.json" download \
  "text: hello from the page's own origin" "first five: hello" "own host: hello from the page's own origin" \
  "file: 1" "file line: level one" "file line: level two" "file line: level three" \
  "missing: the error page" "other origin: 0" || exit 1

# The refusal's text: the code, what failed, the URL and the page's origin, then the browser's own words.
python3 - "$E2E_SCRATCH/page.json" "$E2E_PORT" "$other_port" <<'PY' || exit 1
import json, sys
lines = (json.load(open(sys.argv[1])).get("output") or "").splitlines()
own, other = sys.argv[2], sys.argv[3]
start = ("other origin error: 10013 the browser refused another origin than the page's: "
         "http://127.0.0.1:%s/greeting.txt (page origin http://127.0.0.1:%s): " % (other, own))
found = [l for l in lines if l.startswith("other origin error: ")]
if len(found) != 1 or not found[0].startswith(start) or len(found[0]) <= len(start):
    sys.exit("e2e: the refusal's text is %r, not %r and the browser's reason" % (found, start))
print("page_http: the browser's reason: " + found[0][len(start):])
PY
if grep -q 'GET ' "$E2E_SCRATCH/other.log"; then
  echo "e2e: a request reached the other origin's server:" >&2; cat "$E2E_SCRATCH/other.log" >&2; exit 1
fi
grep -q '"GET /greeting.txt HTTP/1.1" 200' "$E2E_SCRATCH/server.log" || {
  echo "e2e: the page's own server saw no download:" >&2; cat "$E2E_SCRATCH/server.log" >&2; exit 1; }

echo "page_http: ok; download page $(wc -c <"$dist/download.html") + $(wc -c <"$dist/download.js") + $(wc -c <"$dist/download.wasm") bytes (html, js, wasm)"
