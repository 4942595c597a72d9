#!/bin/bash
# Build both release kits, and nothing else (no test runs):
#   bash scripts/build_kit.sh [OUT_FOLDER]      (default: build/kit)
# Steps, each build folder below OUT_FOLDER and reused by the next run:
#   1. web/      the runtime compiled with Emscripten (the kits' lib/web)
#   2. windows/  pyrolan.exe and the runtime with mingw-w64, then cpack:
#                zembrix-html5-<version>-windows.zip
#   3. linux/    pyrolan and the runtime for Linux, then cpack:
#                zembrix-html5-<version>-linux.tar.gz
# Both hold the reference of the runtime's calls (docs/reference, made in
# reference/ by scripts/build_reference.sh) when doxygen is installed.
# Both archives end up in OUT_FOLDER. Needs Debian's emscripten, cmake,
# ninja-build, g++ and g++-mingw-w64-x86-64.
# Environment (optional): ZBX_KIT_JOBS, parallel jobs (default: the processors).
set -eu -o pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out=${1:-$repo/build/kit}
mkdir -p "$out"
out=$(cd "$out" && pwd)
cd "$repo"
jobs=${ZBX_KIT_JOBS:-$(nproc 2>/dev/null || echo 4)}

say() { printf '== %s\n' "$*"; }

# quietly LOG COMMAND...: the command's output in LOG; on failure its end.
quietly() {
  local log=$1
  shift
  "$@" >>"$log" 2>&1 || {
    tail -n 40 "$log" >&2
    echo "build_kit: failed: $* (log: $log)" >&2
    exit 1
  }
}

missing=""
for tool in emcmake cmake ninja g++ x86_64-w64-mingw32-g++-posix; do
  command -v "$tool" >/dev/null 2>&1 || missing="$missing $tool"
done
[ -z "$missing" ] || { echo "build_kit: missing:$missing (Debian: emscripten cmake ninja-build g++ g++-mingw-w64-x86-64)" >&2; exit 1; }
# Debian's emscripten runs JavaScript tools that need Debian's node modules.
if [ -z "${NODE_PATH:-}" ] && [ -d /usr/share/nodejs ]; then export NODE_PATH=/usr/share/nodejs; fi

# --- 1. the web runtime ---------------------------------------------------------
web=$out/web
say "the web runtime in $web"
rm -f "$out/"*.log
# Emscripten needs a configuration before pyrolan has installed its own.
export EM_CONFIG=${EM_CONFIG:-$repo/app/templates/posix/emscripten.conf}
quietly "$out/web.log" emcmake cmake -S "$repo" -B "$web" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DZBX_BUILD_TESTS=OFF -DZBX_INSTALL_LIBDIR=lib/web
quietly "$out/web.log" cmake --build "$web" -j "$jobs"
# pyrolan names the version the web runtime was compiled with.
version=$(sed -n 's/^emscripten=//p' "$web/html5_flags.txt")
[ -n "$version" ] || { echo "build_kit: $web/html5_flags.txt names no Emscripten version" >&2; exit 1; }
unset EM_CONFIG

# --- the reference of the runtime's calls ---------------------------------------------
reference=$out/reference
if command -v doxygen >/dev/null 2>&1; then
  say "the reference in $reference"
  quietly "$out/reference.log" bash "$repo/scripts/build_reference.sh" "$reference"
  reference_setting=("-DZBX_REFERENCE_DIR=$reference/html")
else
  say "no doxygen: the kits go without the reference (Debian: sudo apt-get install doxygen)"
  reference_setting=("-DZBX_REFERENCE_DIR=")
fi

# kit PRESET_ARGS...: configure, build and pack one kit into OUT_FOLDER.
kit() {
  local name=$1 dir=$out/$1
  shift
  say "the $name kit in $dir"
  quietly "$out/$name.log" cmake "$@" -B "$dir" -DZBX_BUILD_TESTS=OFF -DZBX_BUILD_BENCH=OFF \
    "-DZBX_WEB_RUNTIME_BUILD=$web" "-DZBX_EMSCRIPTEN_VERSION=$version" "${reference_setting[@]}"
  quietly "$out/$name.log" cmake --build "$dir" -j "$jobs"
  rm -rf "$dir/package"
  (cd "$dir" && quietly "$out/$name.log" cpack)
  cp "$dir/package/"zembrix-html5-* "$out/"
}
rm -f "$out/"zembrix-html5-*
kit windows --preset windows
kit linux -S "$repo" -G Ninja -DCMAKE_BUILD_TYPE=Release
say "the kits (web runtime: Emscripten $version):"
ls -l "$out/"zembrix-html5-*
