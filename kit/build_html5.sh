#!/bin/bash
# Build the HTML5 version of a Zembrix project with this kit:
#   bash build_html5.sh PROJECT_FOLDER [NAME]
# PROJECT_FOLDER holds NAME.app/ (NAME defaults to the folder's name) with the
# program's .cpp files and its Media/ folder. The page lands in
# PROJECT_FOLDER/distribute/HTML5/NAME.html. Steps:
#   1. find Emscripten (EMSDK, else em++ on PATH) and check that it is the
#      version the kit's web runtime was compiled with,
#   2. run the kit's pyrolan: every .cpp of NAME.app with the flags of
#      share/zbx/html5_flags.txt (the kit's web runtime and headers, the
#      Zembrix page, Asyncify),
#   3. say where the page is and how to serve it (serve_html5.sh).
# Nothing else is needed: no CMake, no compiler of this machine.
#
# Environment (optional):
#   ZBX_CXXFLAGS        more compiler flags, after the kit's (-O0 -g: a debug build)
#   EMSDK               the Emscripten SDK folder (default: the one of em++ on PATH)
#   ZBX_ANY_EMSCRIPTEN  1: build with another Emscripten version than the kit's
# Exits with pyrolan's status: 0 only when the page was built and distributed;
# 1 when Emscripten is missing or another version.
set -eu

if [ $# -lt 1 ] || [ $# -gt 2 ] || [ "$1" = -h ] || [ "$1" = --help ]; then
  sed -n '2,20p' "$0" | sed 's/^# \{0,1\}//'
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
flags_file="$kit/share/zbx/html5_flags.txt"
[ -f "$flags_file" ] || { echo "build_html5: the kit is incomplete: $flags_file is missing (unpack it again)" >&2; exit 1; }
# setting KEY: the value of KEY=... in the flags file.
setting() { sed -n "s/^$1=//p" "$flags_file" | head -n 1; }
kit_version=$(setting emscripten)
library="$kit/$(setting library)"
page="$kit/$(setting page)"
include="$kit/$(setting include)"
for part in "$pyrolan" "$library" "$page" "$include/runtime/zbx.h"; do
  [ -f "$part" ] || { echo "build_html5: the kit is incomplete: $part is missing (unpack it again)" >&2; exit 1; }
done

say() { printf '== %s\n' "$*"; }

# --- 1. Emscripten ------------------------------------------------------------
if [ -n "${EMSDK:-}" ] && [ -f "$EMSDK/emsdk_env.sh" ]; then
  # shellcheck disable=SC1091
  . "$EMSDK/emsdk_env.sh" >/dev/null 2>&1
fi
if [ -n "${EMSDK:-}" ]; then PATH="$EMSDK:$PATH"; fi
emxx=$(command -v em++ || true)
if [ -z "$emxx" ]; then
  echo "build_html5: Emscripten is not installed (no em++${EMSDK:+ in EMSDK=$EMSDK} or on PATH). Install Emscripten $kit_version, the version this kit's web runtime was compiled with: on Debian or Ubuntu \`sudo apt-get install emscripten\`, elsewhere the SDK from https://emscripten.org/docs/getting_started/downloads.html (\`./emsdk install $kit_version && ./emsdk activate $kit_version\`), and set EMSDK to the SDK's folder (export EMSDK=\$HOME/emsdk)." >&2
  exit 1
fi
# The version file lies beside the driver (Debian: /usr/share/emscripten,
# the SDK: upstream/emscripten); else the driver says it.
version_file="$(dirname "$(readlink -f "$emxx")")/emscripten-version.txt"
if [ -f "$version_file" ]; then
  sdk_version=$(tr -d '"\r\n ' <"$version_file")
else
  sdk_version=$("$emxx" --version 2>/dev/null | sed -n '1s/.*) \([0-9][0-9.]*\).*/\1/p')
fi
sdk_version=${sdk_version:-of unknown version}
if [ "$sdk_version" != "$kit_version" ]; then
  if [ "${ZBX_ANY_EMSCRIPTEN:-}" = 1 ]; then
    say "Emscripten $sdk_version instead of $kit_version (ZBX_ANY_EMSCRIPTEN=1)"
  else
    echo "build_html5: $emxx is Emscripten $sdk_version, but this kit's web runtime was compiled with Emscripten $kit_version, and another version may not link it. Install Emscripten $kit_version, or set ZBX_ANY_EMSCRIPTEN=1 to try this one anyway." >&2
    exit 1
  fi
fi

# --- 2. the HTML5 build -----------------------------------------------------------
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

# --- 3. where it is ---------------------------------------------------------------
dist="$project/distribute/HTML5"
say "the page: $dist/$name.html"
echo "A page is opened from a web server, not as a file; serve it on this machine and open it:"
printf '  bash %q %q %q\n' "$kit/serve_html5.sh" "$project" "$name"
