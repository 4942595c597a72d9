#!/bin/bash
# End to end: the main-job command builds examples/hello with pyrolan against
# the web build of the runtime, the distribution is served on 127.0.0.1,
# headless Chromium loads the page, and its console must show the greeting
# from the Media file, the platform answer "HTML5" and the final "exit". The
# page is the Zembrix page: titled after the project, with the same lines in
# its output area; its screenshot is kept in the test logs.
set -u
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
. "$here/lib/browser.sh"

E2E_SCRATCH=$(mktemp -d)
trap e2e_cleanup EXIT

# A copy of the project, and a user whose folders are all in the scratch folder.
project="$E2E_SCRATCH/projects/hello"
mkdir -p "$project" "$E2E_SCRATCH/home" "$E2E_SCRATCH/data" "$E2E_SCRATCH/tmp"
cp -R "$repo/examples/hello/hello.app" "$project/"
rm -f "$project"/hello.app/*.html "$project"/hello.app/*.js "$project"/hello.app/*.data "$project"/hello.app/*.wasm
export HOME="$E2E_SCRATCH/home" XDG_DATA_HOME="$E2E_SCRATCH/data" TMPDIR="$E2E_SCRATCH/tmp"
unset EMSDK EM_CONFIG

ZBX_EXAMPLE_DIR="$project" "$repo/scripts/build_example.sh" >"$E2E_SCRATCH/build.log" 2>&1 || {
  echo "e2e: the main-job command failed:" >&2; tail -n 40 "$E2E_SCRATCH/build.log" >&2; exit 1; }

dist="$project/distribute/HTML5"
for file in hello.html hello.js hello.data hello.wasm; do
  [ -s "$dist/$file" ] || { echo "e2e: $dist/$file is missing" >&2; exit 1; }
done
[ -f "$project/hello.app/output.html" ] || { echo "e2e: the dummy page is missing" >&2; exit 1; }

e2e_serve "$dist" || exit 1
console="$E2E_SCRATCH/console.txt"
logs=$(e2e_logs)
screenshot="$logs/hello_html5-page.png"
rm -f "$screenshot"
e2e_console "http://127.0.0.1:$E2E_PORT/hello.html" "$console" \
  --screenshot "$screenshot" --page-state "$E2E_SCRATCH/page.json" || exit 1
e2e_expect_line "$console" "Hello from the Zembrix runtime!" || exit 1
e2e_expect_line "$console" "This line came from the Media folder." || exit 1
e2e_expect_line "$console" "Loud: HELLO FROM THE ZEMBRIX RUNTIME!" || exit 1
e2e_expect_line "$console" "Platform: HTML5" || exit 1
e2e_expect_line "$console" "Device: DESKTOP" || exit 1
[ "$(tail -n 1 "$console")" = "exit" ] || { echo "e2e: the last console line is not exit" >&2; cat "$console" >&2; exit 1; }
e2e_expect_page "$E2E_SCRATCH/page.json" hello "Hello from the Zembrix runtime!" \
  "This line came from the Media folder." "Platform: HTML5" || exit 1
[ -f "$screenshot" ] || { echo "e2e: no screenshot was taken" >&2; exit 1; }
e2e_expect_png "$screenshot" || exit 1
echo "screenshot: $screenshot"
echo "hello_html5: ok ($(wc -c <"$dist/hello.html") + $(wc -c <"$dist/hello.js") + $(wc -c <"$dist/hello.wasm") + $(wc -c <"$dist/hello.data") bytes: page, script, wasm, data)"
