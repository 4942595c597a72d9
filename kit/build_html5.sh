#!/bin/bash
# Build the HTML5 version of a Zembrix project with this kit:
#   bash build_html5.sh PROJECT_FOLDER [NAME]
# PROJECT_FOLDER holds NAME.app/ (NAME defaults to the folder's name) with the
# program's .cpp files and its Media/ folder. The page lands in
# PROJECT_FOLDER/distribute/HTML5/NAME.html. Steps:
#   1. install Emscripten when em++ is missing (Debian, Ubuntu: its package),
#   2. run the kit's pyrolan: every .cpp of NAME.app, the kit's web runtime
#      (lib/web/libzbx.a) and headers, the Zembrix page,
#   3. say where the page is and how to serve it.
# Nothing else is needed: no CMake, no compiler of this machine.
#
# Environment (optional):
#   ZBX_CXXFLAGS   the compiler flags (default: -O2 -std=c++17)
#   EMSDK          the Emscripten folder (default: the folder of em++ on PATH)
# Exits with pyrolan's status: 0 only when the page was built and distributed.
set -eu

if [ $# -lt 1 ] || [ $# -gt 2 ] || [ "$1" = -h ] || [ "$1" = --help ]; then
  sed -n '2,16p' "$0" | sed 's/^# \{0,1\}//'
  [ $# -ge 1 ] && { [ "$1" = -h ] || [ "$1" = --help ]; } && exit 0
  exit 2
fi

kit=$(cd "$(dirname "$0")" && pwd)
[ -d "$1" ] || { echo "build_html5: no such project folder: $1" >&2; exit 1; }
project=$(cd "$1" && pwd)
name=${2:-$(basename "$project")}
app="$project/$name.app"
[ -d "$app" ] || { echo "build_html5: $app does not exist (the project's sources and Media go there)" >&2; exit 1; }

pyrolan="$kit/bin/pyrolan"
[ -x "$pyrolan" ] || pyrolan="$kit/bin/pyrolan.exe"
library="$kit/lib/web/libzbx.a"
page="$kit/share/zbx/zembrix_page.html"
for part in "$pyrolan" "$library" "$page" "$kit/include/runtime/zbx.h"; do
  [ -f "$part" ] || { echo "build_html5: the kit is incomplete: $part is missing (unpack it again)" >&2; exit 1; }
done

say() { printf '== %s\n' "$*"; }

# --- 1. Emscripten ------------------------------------------------------------
as_root() { if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi; }
if [ -z "${EMSDK:-}" ] && ! command -v em++ >/dev/null 2>&1; then
  if command -v apt-get >/dev/null 2>&1; then
    say "installing: emscripten"
    # No questions: the command also runs without a terminal (CI, no stdin).
    as_root env DEBIAN_FRONTEND=noninteractive apt-get update -q </dev/null
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q emscripten </dev/null
  else
    echo "build_html5: em++ is not on PATH: install Emscripten or set EMSDK to its folder" >&2
    exit 1
  fi
fi
# Debian's emscripten runs JavaScript tools that need Debian's node modules;
# Node.js does not look there on its own.
if [ -z "${NODE_PATH:-}" ] && [ -d /usr/share/nodejs ]; then
  export NODE_PATH=/usr/share/nodejs
fi

# --- 2. the HTML5 build -----------------------------------------------------------
# pyrolan runs em++ in the .app folder, so the sources are named from there.
sources=()
while IFS= read -r -d '' source; do
  sources+=("${source#"$app"/}")
done < <(find "$app" -name Media -prune -o -name '*.cpp' -type f -print0 | sort -z)
[ ${#sources[@]} -gt 0 ] || { echo "build_html5: no .cpp file in $app" >&2; exit 1; }

say "building $name with pyrolan (${#sources[@]} source files)"
# shellcheck disable=SC2086
flags=(${ZBX_CXXFLAGS:--O2 -std=c++17})
status=0
# -lidbfs.js: the browser's storage keeps the program's saves (APPDATA, DOCUMENTS).
PROJECT_PATH="$project" PROJECT_NAME="$name" "$pyrolan" "${flags[@]}" -sMINIFY_HTML=0 -lidbfs.js \
  -I"$kit/include" --shell-file "$page" -o output.html "${sources[@]}" "$library" || status=$?
if [ "$status" -ne 0 ]; then
  echo "build_html5: the HTML5 build failed (pyrolan's status $status, see above)" >&2
  exit "$status"
fi

# --- 3. where it is ---------------------------------------------------------------
dist="$project/distribute/HTML5"
say "the page: $dist/$name.html"
echo "Serve it on this machine only and open it in a browser:"
printf '  python3 -m http.server 8000 --bind 127.0.0.1 --directory %q\n' "$dist"
echo "  then open http://127.0.0.1:8000/$name.html"
