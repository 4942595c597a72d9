#!/bin/bash
# Build the HTML5 version of a Zembrix project with pyrolan:
#   bash scripts/build_html5.sh PROJECT_FOLDER [NAME]
# PROJECT_FOLDER holds NAME.app/ (NAME defaults to the folder's name) with the
# program's .cpp files and its Media/ folder. The page lands in
# PROJECT_FOLDER/distribute/HTML5/NAME.html. Steps:
#   1. install what is missing (Debian's emscripten, cmake, ninja, g++),
#   2. build pyrolan for this machine        (once; later runs only check it),
#   3. build the Zembrix runtime for the web (once; later runs only check it),
#   4. run pyrolan: every .cpp of NAME.app, the runtime, the Zembrix page,
#   5. say where the page is and how to serve it.
#
# Environment (optional):
#   ZBX_BUILD_DIR  where the two builds go (default: build/ of this repository,
#                  as build/native and build/web)
#   ZBX_CXXFLAGS   more compiler flags, after those of the web runtime's
#                  share/zbx/html5_flags.txt (-O0 -g: a debug build)
# Exits with pyrolan's status: 0 only when the page was built and distributed.
set -eu

if [ $# -lt 1 ] || [ $# -gt 2 ] || [ "$1" = -h ] || [ "$1" = --help ]; then
  sed -n '2,18p' "$0" | sed 's/^# \{0,1\}//'
  [ $# -ge 1 ] && { [ "$1" = -h ] || [ "$1" = --help ]; } && exit 0
  exit 2
fi

repo=$(cd "$(dirname "$0")/.." && pwd)
[ -d "$1" ] || { echo "build_html5: no such project folder: $1" >&2; exit 1; }
project=$(cd "$1" && pwd)
name=${2:-$(basename "$project")}
app="$project/$name.app"
[ -d "$app" ] || { echo "build_html5: $app does not exist (the project's sources and Media go there)" >&2; exit 1; }
build=${ZBX_BUILD_DIR:-$repo/build}
mkdir -p "$build"
build=$(cd "$build" && pwd)

say() { printf '== %s\n' "$*"; }

# quietly LOG COMMAND...: run COMMAND with its output in LOG; on failure show
# the end of LOG (a compiler's errors go to standard output) and stop.
quietly() {
  local log=$1
  shift
  "$@" >>"$log" 2>&1 || {
    tail -n 40 "$log" >&2
    echo "build_html5: failed: $* (log: $log)" >&2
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
native="$build/native"
if [ ! -f "$native/build.ninja" ]; then
  say "building pyrolan in $native"
  quietly "$build/native.log" cmake -S "$repo" -B "$native" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DZBX_BUILD_TESTS=OFF
fi
quietly "$build/native.log" cmake --build "$native" --target pyrolan
pyrolan="$native/bin/pyrolan"

# --- 3. the runtime for the browser --------------------------------------------
# emcmake needs a configuration before pyrolan has installed its own.
web="$build/web"
install="$web/install"
if [ ! -f "$web/build.ninja" ]; then
  say "building the web runtime in $web (once)"
  EM_CONFIG="${EM_CONFIG:-$repo/app/templates/posix/emscripten.conf}" \
    quietly "$build/web.log" emcmake cmake -S "$repo" -B "$web" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DZBX_BUILD_TESTS=OFF
fi
EM_CONFIG="${EM_CONFIG:-$repo/app/templates/posix/emscripten.conf}" quietly "$build/web.log" cmake --build "$web"
quietly "$build/web.log" cmake --install "$web" --prefix "$install"
# The flags every page is linked with, from the web runtime's own flags file:
# the one the release kit's commands read as well.
flags_file="$install/share/zbx/html5_flags.txt"
setting() { sed -n "s/^$1=//p" "$flags_file" | head -n 1; }
library="$install/$(setting library)"
page="$install/$(setting page)"
include="$install/$(setting include)"

# --- 4. the HTML5 build -----------------------------------------------------------
# pyrolan runs em++ in the .app folder, so the sources are named from there.
sources=()
while IFS= read -r -d '' source; do
  sources+=("${source#"$app"/}")
done < <(find "$app" -name Media -prune -o -name '*.cpp' -type f -print0 | sort -z)
[ ${#sources[@]} -gt 0 ] || { echo "build_html5: no .cpp file in $app" >&2; exit 1; }

say "building $name with pyrolan (${#sources[@]} source files)"
# Split into words, never expanded as file names (the flags hold patterns with *).
set -f
# shellcheck disable=SC2206
flags=($(setting flags) ${ZBX_CXXFLAGS:-})
set +f
status=0
PROJECT_PATH="$project" PROJECT_NAME="$name" "$pyrolan" "${flags[@]}" \
  -I"$include" --shell-file "$page" -o output.html "${sources[@]}" "$library" || status=$?
if [ "$status" -ne 0 ]; then
  echo "build_html5: the HTML5 build failed (pyrolan's status $status, see above)" >&2
  exit "$status"
fi

# --- 5. where it is ---------------------------------------------------------------
dist="$project/distribute/HTML5"
say "the page: $dist/$name.html"
echo "A page is opened from a web server, not as a file; serve it on this machine and open it:"
printf '  bash %q %q %q\n' "$repo/scripts/serve_html5.sh" "$project" "$name"
