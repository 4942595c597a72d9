#!/bin/bash
# Build the example project's HTML5 version with pyrolan, the way a user does:
#   1. install what is missing (Debian's emscripten),
#   2. build pyrolan for this machine,
#   3. build the Zembrix runtime with Emscripten (the web backend),
#   4. run pyrolan on the project with PROJECT_PATH and PROJECT_NAME set,
#   5. say where the page is and how to serve it.
#
# Environment (all optional):
#   ZBX_EXAMPLE_DIR  the project folder (default: examples/hello); it holds <name>.app
#   ZBX_EXAMPLE_NAME the project name (default: the folder's name)
#   ZBX_BUILD_DIR    where the two builds go (default: build/example)
set -eu

repo=$(cd "$(dirname "$0")/.." && pwd)
project=$(cd "${ZBX_EXAMPLE_DIR:-$repo/examples/hello}" && pwd)
name=${ZBX_EXAMPLE_NAME:-$(basename "$project")}
build=${ZBX_BUILD_DIR:-$repo/build/example}
mkdir -p "$build"
build=$(cd "$build" && pwd)

say() { printf '== %s\n' "$*"; }

# quietly LOG COMMAND...: run COMMAND with its output in LOG; on failure show
# the end of LOG (a compiler's errors go to standard output) and stop.
quietly() {
  local log=$1
  shift
  "$@" >"$log" 2>&1 || {
    tail -n 40 "$log" >&2
    echo "build_example: failed: $* (log: $log)" >&2
    exit 1
  }
}

# --- 1. what is missing -----------------------------------------------------
as_root() { if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi; }
missing=""
command -v em++ >/dev/null 2>&1 || missing="$missing emscripten"
command -v cmake >/dev/null 2>&1 || missing="$missing cmake"
command -v ninja >/dev/null 2>&1 || missing="$missing ninja-build"
command -v g++ >/dev/null 2>&1 || missing="$missing g++"
if [ -n "$missing" ]; then
  say "installing:$missing"
  # No questions: the command also runs without a terminal (CI, no stdin).
  # Through env, because sudo drops the caller's variables.
  as_root env DEBIAN_FRONTEND=noninteractive apt-get update -q </dev/null
  # shellcheck disable=SC2086
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q $missing </dev/null
fi
# Debian's emscripten runs JavaScript tools that need Debian's node modules;
# Node.js does not look there on its own.
if [ -z "${NODE_PATH:-}" ] && [ -d /usr/share/nodejs ]; then
  export NODE_PATH=/usr/share/nodejs
fi

# --- 2. pyrolan ---------------------------------------------------------------
say "building pyrolan in $build/native"
quietly "$build/native.log" cmake -S "$repo" -B "$build/native" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DZBX_BUILD_TESTS=OFF
quietly "$build/native.log" cmake --build "$build/native" --target pyrolan
pyrolan="$build/native/bin/pyrolan"

# --- 3. the runtime for the browser --------------------------------------------
# emcmake needs a configuration before pyrolan has installed its own.
say "building the web runtime in $build/web"
export EM_CONFIG="${EM_CONFIG:-$repo/app/templates/posix/emscripten.conf}"
quietly "$build/web.log" emcmake cmake -S "$repo" -B "$build/web" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DZBX_BUILD_TESTS=OFF
quietly "$build/web.log" cmake --build "$build/web"
quietly "$build/web.log" cmake --install "$build/web" --prefix "$build/web/install"
unset EM_CONFIG  # pyrolan sets its own
include="$build/web/install/include"
library="$build/web/install/lib/libzbx.a"
[ -f "$library" ] || library=$(find "$build/web/install" -name libzbx.a | head -n 1)

# --- 4. the HTML5 build -----------------------------------------------------------
say "building $name with pyrolan"
dist="$project/distribute/HTML5"
rm -f "$dist/$name.html" "$dist/$name.js" "$dist/$name.data" "$dist/$name.wasm"
log="$build/pyrolan.log"
PROJECT_PATH="$project" PROJECT_NAME="$name" "$pyrolan" \
  -O2 -sMINIFY_HTML=0 -std=c++17 -I"$include" -o output.html main.cpp "$library" | tee "$log"
if grep -q "^Compilation failed" "$log" || [ ! -f "$dist/$name.html" ]; then
  echo "build_example: the HTML5 build failed (see above)" >&2
  exit 1
fi

# --- 5. where it is ---------------------------------------------------------------
say "the page: $dist/$name.html"
echo "Serve it on this machine only and open it in a browser:"
echo "  python3 -m http.server 8000 --bind 127.0.0.1 --directory '$dist'"
echo "  then open http://127.0.0.1:8000/$name.html (the page prints to the browser's console too)"
